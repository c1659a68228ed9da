-- The game's main script. It runs once at start-up, before the game's own script package is opened, so anything
-- that needs that package belongs in preRun, which is called when everything is set up and the game loop begins.
--
-- The engine loads no script of a level's own: each level's part lies here, and the level file names its functions
-- in the objects' script aliases.

-- The old dock ----------------------------------------------------------------------------------------------------

Dock = {
    -- Every object to find once, by its game object; the two crates share one line of the list.
    sought = { "anchor", "bottle", "map_tube", "ships_bell", "crate", "crate_small", "fish_basket", "oar",
               "rope_coil", "spyglass", "compass", "gull" },
    -- Revealed when the key opens the net shed: found last.
    lastObject = "lantern",
    key = "key",
    shedDoor = "shed_door",
    countdownSeconds = 300,
    hints = 3,
    hintCooldownSeconds = 20,
    wrongClickPenaltySeconds = 10,
    messageSeconds = 4,
    nextLevel = "map",
    -- Abel at the shed window talks with the lamplighter; their pictures slide in from the sides meanwhile.
    talk = "dock_talk",
    talkerPictures = { left = "speaker_lamplighter.png", right = "speaker_dockhand.png" },
    talkerSlideSeconds = 0.5,
    -- The display keeps each level's list and bar: a return to the dock goes on where the player left it.
    started = false,
}

-- The display takes names as name values.
local function N(text)
    return Koro.ObjectName(text)
end

-- Every text a script shows is a string of the "Interface" table.
local function text(id)
    return Koro.StringMultiTable:getInstancePtr():getLocalizedString("Interface", id)
end

local function dockObject(name)
    return Koro.LevelManager:getInstancePtr():getGameObjectByName(name)
end

local function setShown(name, shown)
    local object = dockObject(name)
    if object then
        object:setActive(shown)
    end
end

function Dock.start()
    if Dock.started then
        return
    end
    Dock.started = true
    Interface:setVisible(true)
    Interface:setTimerValue(Dock.countdownSeconds)
    Interface:setTimerVisible(true)
    Interface:setTimerTicking(true)
    Interface:setHintsEnabled(true)
    Interface:setHintCount(Dock.hints)
    Interface:setHintCooldown(Dock.hintCooldownSeconds)
    Interface:setMapEnabled(false)
    Interface:clearInventory()
    for _, name in ipairs(Dock.sought) do
        Interface:addTextIconEntry(N(name))
    end
    -- The lantern hangs in the shed: hidden while the door is shut, shown in a game loaded after it was opened.
    local door = dockObject(Dock.shedDoor)
    setShown(Dock.lastObject, not (door and door:isActive()))
    local player = App:getPlayer()
    if player then
        Dock.timeExpiredConnection = player:connect("EventTimeExpired", Dock.onTimeExpired)
    end
end

-- Every sought object, once found, leaves the scene and its line of the list.
function Dock.onObjectClicked(args)
    local object = args:getSecondObject()
    if not object then
        return false
    end
    local name = object:getName():toString()
    if not Interface:getTextIconEntryActive(N(name)) then
        return false
    end
    Interface:playPickupEffect(N(name))
    Interface:removeTextIconEntry(N(name))
    object:setActive(false)
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
    Dock.checkDone()
    return true
end

function Dock.onKeyClicked(args)
    Interface:playPickupEffect(N(Dock.key))
    Interface:addInventoryItem(N(Dock.key))
    setShown(Dock.key, false)
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
    return true
end

-- The shed door opens only with the key in hand; then the lantern hung inside is the last thing to find.
function Dock.onShedDoorClicked(args)
    if Interface:getCursorItemName():toString() ~= Dock.key then
        return Dock.onWrongClick(args)
    end
    Interface:removeInventoryItem(N(Dock.key))
    setShown(Dock.shedDoor, false)
    setShown(Dock.lastObject, true)
    Interface:addTextIconEntry(N(Dock.lastObject))
    Interface:setMapEnabled(true)
    return true
end

function Dock.onTalkFinished(args)
    TumoApp:fadeOutLeftSpeakerImage(Dock.talkerSlideSeconds)
    TumoApp:fadeOutRightSpeakerImage(Dock.talkerSlideSeconds)
    return false
end

-- The dockhand speaks first, from the right.
function Dock.onDockhandClicked(args)
    local talks = Koro.ConversationManager:getInstancePtr()
    if not Dock.talkFinishedConnection then
        Dock.talkFinishedConnection = talks:connect("EventConversationFinished", Dock.onTalkFinished)
    end
    TumoApp:setLeftSpeakerImage(Dock.talkerPictures.left, false)
    TumoApp:setRightSpeakerImage(Dock.talkerPictures.right)
    TumoApp:fadeInLeftSpeakerImage(Dock.talkerSlideSeconds)
    TumoApp:fadeInRightSpeakerImage(Dock.talkerSlideSeconds)
    if not talks:start(Dock.talk) then
        Dock.onTalkFinished(nil)
    end
    return true
end

function Dock.onWrongClick(args)
    Interface:changeTimerValue(-Dock.wrongClickPenaltySeconds)
    return true
end

function Dock.onTimeExpired(args)
    -- Running out of time starts the countdown afresh: the search goes on.
    Interface:setTimerValue(Dock.countdownSeconds)
    return true
end

-- The level ends when the list is empty and the shed has been opened, which enables the map.
function Dock.checkDone()
    for _, name in ipairs(Dock.sought) do
        if Interface:hasTextIconEntry(N(name)) then
            return
        end
    end
    if not Interface:getMapEnabled() or Interface:hasTextIconEntry(N(Dock.lastObject)) then
        return
    end
    Interface:setTimerTicking(false)
    App:showText(text("ID_DOCK_DONE"), Dock.messageSeconds)
    Koro.LevelManager:getInstancePtr():setMainLevelName(Dock.nextLevel)
end

-- The shipwreck ---------------------------------------------------------------------------------------------------

-- The hold is dark: the search mask leaves only a circle of light round the pointer.
Shipwreck = {
    sought = { "doubloon", "hourglass", "sextant", "skull", "teapot", "candle", "boot", "starfish" },
    countdownSeconds = 600,
    messageSeconds = 4,
    listed = false,
}

function Shipwreck.start()
    -- The game keeps the mask's state per level: turned on here, it goes off when the player leaves the wreck.
    TumoApp:setSearchMaskEnabled(true)
    Interface:setVisible(true)
    -- The display shows its timer again at every layout, so the untimed levels count down a generous while.
    Interface:setTimerValue(Shipwreck.countdownSeconds)
    Interface:setTimerTicking(true)
    Interface:setMapEnabled(true)
    -- The list is made once: what was found stays found when the player comes back.
    if not Shipwreck.listed then
        Shipwreck.listed = true
        for _, name in ipairs(Shipwreck.sought) do
            Interface:addTextIconEntry(N(name))
        end
    end
end

function Shipwreck.onObjectClicked(args)
    local object = args:getSecondObject()
    if not object then
        return false
    end
    local name = object:getName():toString()
    if not Interface:getTextIconEntryActive(N(name)) then
        return false
    end
    Interface:playPickupEffect(N(name))
    Interface:removeTextIconEntry(N(name))
    Koro.LevelManager:getInstancePtr():getGameObjectByName(name):setActive(false)
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
    for _, other in ipairs(Shipwreck.sought) do
        if Interface:hasTextIconEntry(N(other)) then
            return true
        end
    end
    App:showText(text("ID_WRECK_DONE"), Shipwreck.messageSeconds)
    return true
end

-- The torn chart --------------------------------------------------------------------------------------------------

-- Each quarter of the chart is a piece "item_jigsaw_chart_<quarter>" and has its place "jigsaw_slot_chart_<quarter>";
-- a piece shows how it is turned only by its picture's name, which ends in "_90", "_180" or "_270" when turned.
Chart = {
    quarters = { "nw", "ne", "sw", "se" },
    countdownSeconds = 600,
    messageSeconds = 4,
    placed = {},
}

local function quarterOf(name)
    return string.match(name, "_chart_(%a+)$")
end

local function spriteOf(name)
    local object = Koro.LevelManager:getInstancePtr():getGameObjectByName(name)
    return object and object:getComponent("SpriteInteraction")
end

local function isTurned(picture)
    return string.find(picture, "_%d+%.") ~= nil
end

function Chart.start()
    Interface:setVisible(true)
    Interface:setTimerValue(Chart.countdownSeconds)
    Interface:setTimerTicking(true)
    Interface:setHintsEnabled(false)
    Interface:setMapEnabled(true)
end

-- A left click on a piece takes it off the table into the bar; from there it is taken into the hand, where the
-- right button turns it.
function Chart.onPieceClicked(args)
    local piece = args:getSecondObject()
    if not piece then
        return false
    end
    Interface:playPickupEffect(piece:getName())
    Interface:addInventoryItem(piece:getName())
    piece:setActive(false)
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
    return true
end

-- A left click on a place lays the held piece there when it is the place's own quarter and upright.
function Chart.onPlaceClicked(args)
    local place = args:getSecondObject()
    local held = Interface:getCursorItemName():toString()
    local heldSprite = held ~= "" and spriteOf(held)
    if not place or not heldSprite then
        return false
    end
    local placeName = place:getName():toString()
    local quarter = quarterOf(placeName)
    if Chart.placed[quarter] then
        return true
    end
    local picture = heldSprite:get("SpriteImageFile")
    if isTurned(picture) then
        App:showText(text("ID_CHART_TURN_PIECE"), Chart.messageSeconds)
        return true
    end
    if quarterOf(held) ~= quarter then
        App:showText(text("ID_CHART_WRONG_PLACE"), Chart.messageSeconds)
        return true
    end
    -- The place shows the upright quarter from now on, and the piece leaves the hand and the bar.
    spriteOf(placeName):set("SpriteImageFile", picture)
    Interface:removeInventoryItem(N(held))
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
    Chart.placed[quarter] = true
    for _, other in ipairs(Chart.quarters) do
        if not Chart.placed[other] then
            return true
        end
    end
    App:showText(text("ID_CHART_COMPLETE"), Chart.messageSeconds)
    return true
end

-- Levels -----------------------------------------------------------------------------------------------------------

local levelStarts = { dock = Dock.start, shipwreck = Shipwreck.start, chart_puzzle = Chart.start }

function onMainLevelChanged(args)
    local level = Koro.LevelManager:getInstancePtr():getMainLevelName():toString()
    local start = levelStarts[level]
    if start then
        start()
    end
    return false
end

-- A click on a sprite that is not sought costs time on a timed level.
function onInvalidSpriteIconClicked(args)
    if Koro.LevelManager:getInstancePtr():getMainLevelName():toString() == "dock" then
        return Dock.onWrongClick(args)
    end
    return false
end

function preRun()
    local levels = Koro.LevelManager:getInstancePtr()
    levels:connect("EventMainLevelChanged", onMainLevelChanged)
    -- The starting level may already be the main one when the loop begins.
    onMainLevelChanged(nil)
end

-- Called once after the game loop has ended, before the game shuts down.
function postRun()
end
