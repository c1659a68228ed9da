function Dock.onObjectClicked(args)
    local object = args:getSecondObject()
    local name = object:getName():toString()
    Interface:removeTextIconEntry(Koro.ObjectName(name))
    object:setActive(false)
    return true
end
