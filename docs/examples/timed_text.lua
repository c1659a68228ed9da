Koro.TimedEventManager:getInstancePtr():create(2, function()
    local text = Koro.StringMultiTable:getInstancePtr():getLocalizedString("Interface", "ID_DOCK_DONE")
    App:showText(text, 4)
end)
