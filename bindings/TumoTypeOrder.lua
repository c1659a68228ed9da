-- Run by tolua++ before it reads the package. tolua++ registers a package's usertypes in the order of a hash
-- table; the package "Tumo" registers them in this order instead. A usertype missing from the list stops the
-- generation, so that a new one gets its place here.
local order = {
    "Tumo::TextIconEntry",
    "Tumo::Interface",
    "Tumo::ScriptingHelper",
    "ObjectName",
    "Koro::ApplicationModule",
    "Koro::ObjectName",
    "Tumo::TumoApplicationModule",
}

local hashOrderForeach = foreach

local function foreachUsertypeInOrder(types, f)
    local place = {}
    for index, name in ipairs(order) do
        place[name] = index
    end
    for name in pairs(types) do
        if not place[name] then
            error("#the usertype '" .. name .. "' has no place in bindings/TumoTypeOrder.lua")
        end
    end
    for _, name in ipairs(order) do
        if types[name] then
            f(name, types[name])
        end
    end
end

-- The usertypes are written out by the package's preamble, which follows this hook.
function pre_output_hook(package)
    foreach = function(t, f)
        if t == _usertype then
            return foreachUsertypeInOrder(t, f)
        end
        return hashOrderForeach(t, f)
    end
end
