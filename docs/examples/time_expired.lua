App:getPlayer():connect("EventTimeExpired", function(args)
    Interface:setTimerValue(300)
    return true
end)
