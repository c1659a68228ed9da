Koro.TimedEventManager:getInstancePtr():create(2, function()
    Interface:setMapEnabled(true)
end)
