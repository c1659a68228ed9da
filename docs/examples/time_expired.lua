App:getPlayer():connect("EventTimeExpired", function(args)
    Interface:setTimerValue(120)
    return true
end)
