function preRun()
    Koro.LevelManager:getInstancePtr():connect("EventMainLevelChanged", function(args)
        if Koro.LevelManager:getInstancePtr():getMainLevelName():toString() == "dock" then
            Interface:setTimerValue(300)
            Interface:setTimerTicking(true)
            Interface:addTextIconEntry(Koro.ObjectName("anchor"))
        end
        return false
    end)
end
