-- The game's main script. It runs once at start-up, before the game's own script package is opened, so anything
-- that needs that package belongs in preRun, which is called when everything is set up and the game loop begins.

function preRun()
    -- Nothing is shared by every level yet: each level brings its own scripts.
end

-- Called once after the game loop has ended, before the game shuts down.
function postRun()
end
