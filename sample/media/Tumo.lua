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
    -- Abel at the shed window talks with the lamplighter; their pictures slide in from the sides meanwhile.
    talk = "dock_talk",
    talkerPictures = { left = "speaker_lamplighter.png", right = "speaker_dockhand.png" },
    talkerSlideSeconds = 0.5,
}

-- The display takes names as name values.
local function N(text)
    return Koro.ObjectName(text)
end

-- Every text a script shows is a string of the "Interface" table.
local function text(id)
    return Koro.StringMultiTable:getInstancePtr():getLocalizedString("Interface", id)
end

local function objectNamed(name)
    return Koro.LevelManager:getInstancePtr():getGameObjectByName(name)
end

local function playFoundSound()
    Koro.SoundManagerOAL:getInstancePtr():play("item_found")
end

local function setShown(name, shown)
    local object = objectNamed(name)
    if object then
        object:setActive(shown)
    end
end

local function isShown(name)
    local object = objectNamed(name)
    return object ~= nil and object:isActive()
end

local function anyListed(names)
    for _, name in ipairs(names) do
        if Interface:hasTextIconEntry(N(name)) then
            return true
        end
    end
    return false
end

-- Lists the sought objects still in the scene when the list holds none of them. The objects keep whether they were
-- found, and the display keeps each level's list: a return, or a loaded game, goes on where the player left off.
-- Objects of one kind share a line, so a line is not looked up per object.
local function listUnfound(names)
    if anyListed(names) then
        return
    end
    for _, name in ipairs(names) do
        if isShown(name) then
            Interface:addTextIconEntry(N(name))
        end
    end
end

-- Takes every line of these objects off the list, however many of a kind it still counts.
local function unlist(names)
    for _, name in ipairs(names) do
        for _ = 1, #names do
            if not Interface:hasTextIconEntry(N(name)) then
                break
            end
            Interface:removeTextIconEntry(N(name))
        end
    end
end

local function showAll(names)
    for _, name in ipairs(names) do
        setShown(name, true)
    end
end

-- A click on an object that the list still seeks takes it out of the scene and its line off the list; false for a
-- click on anything else.
local function takeFound(args)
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
    playFoundSound()
    return true
end

-- The object leaves the scene for the inventory bar.
local function takeIntoBar(object)
    Interface:playPickupEffect(object:getName())
    Interface:addInventoryItem(object:getName())
    object:setActive(false)
    playFoundSound()
end

-- The road through the harbour ------------------------------------------------------------------------------------

-- Which levels are done is kept in the quest "Harbour", which a save keeps; the ending comes once every place of
-- the map is done.
Story = {
    quest = "Harbour",
    map = "map",
    places = { "shipwreck", "chart_puzzle" },
    ending = "ending",
    timeUpSeconds = 5,
}

local function storyQuest()
    return Koro.QuestManager:getInstancePtr():getByName(Story.quest)
end

function Story.isDone(level)
    local quest = storyQuest()
    return quest ~= nil and quest:isDone(level)
end

-- Marks the level done, says so, and goes on to the map, or to the ending after the last place.
function Story.finish(level, textId, seconds)
    local quest = storyQuest()
    if quest then
        quest:setDone(level, true)
    end
    Interface:setTimerTicking(false)
    App:showText(text(textId), seconds)
    local nextLevel = Story.ending
    for _, place in ipairs(Story.places) do
        if not Story.isDone(place) then
            nextLevel = Story.map
        end
    end
    Koro.LevelManager:getInstancePtr():setMainLevelName(nextLevel)
end

-- The player's countdown event is connected once; the timed level in play decides what running out means.
function Story.watchTime()
    local player = App:getPlayer()
    if player and not Story.timeConnection then
        Story.timeConnection = player:connect("EventTimeExpired", Story.onTimeExpired)
    end
end

function Dock.start()
    Interface:setVisible(true)
    Interface:setTimerValue(Dock.countdownSeconds)
    Interface:setTimerVisible(true)
    Interface:setTimerTicking(true)
    Interface:setHintsEnabled(true)
    Interface:setHintCount(Dock.hints)
    Interface:setHintCooldown(Dock.hintCooldownSeconds)
    listUnfound(Dock.sought)
    -- The lantern hangs in the shed: shown once the door is open, until it is found.
    local doorOpen = not isShown(Dock.shedDoor)
    setShown(Dock.lastObject, doorOpen and Interface:hasTextIconEntry(N(Dock.lastObject)))
    Interface:setMapEnabled(doorOpen)
    Story.watchTime()
end

-- Everything back as it was when the player first came: every object in its place, the key on the deck, the door
-- shut, the list full again.
function Dock.restart()
    unlist(Dock.sought)
    unlist({ Dock.lastObject })
    if Interface:hasInventoryItem(N(Dock.key)) then
        Interface:removeInventoryItem(N(Dock.key))
    end
    showAll(Dock.sought)
    showAll({ Dock.key, Dock.shedDoor })
    setShown(Dock.lastObject, false)
end

-- Every sought object, once found, leaves the scene and its line of the list.
function Dock.onObjectClicked(args)
    if not takeFound(args) then
        return false
    end
    Dock.checkDone()
    return true
end

function Dock.onKeyClicked(args)
    local key = objectNamed(Dock.key)
    if key then
        takeIntoBar(key)
    end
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

-- The level ends when the list is empty and the shed has been opened, which enables the map.
function Dock.checkDone()
    if anyListed(Dock.sought) or not Interface:getMapEnabled() or Interface:hasTextIconEntry(N(Dock.lastObject)) then
        return
    end
    Story.finish("dock", "ID_DOCK_DONE", Dock.messageSeconds)
end

-- The shipwreck ---------------------------------------------------------------------------------------------------

-- The hold is dark: the search mask leaves only a circle of light round the pointer.
Shipwreck = {
    sought = { "doubloon", "hourglass", "sextant", "skull", "teapot", "candle", "boot", "starfish" },
    countdownSeconds = 600,
    messageSeconds = 4,
}

function Shipwreck.start()
    -- The game keeps the mask's state per level: turned on here, it goes off when the player leaves the wreck.
    TumoApp:setSearchMaskEnabled(true)
    Interface:setVisible(true)
    -- The display shows its timer again at every layout, so the untimed levels count down a generous while.
    Interface:setTimerValue(Shipwreck.countdownSeconds)
    Interface:setTimerTicking(true)
    Interface:setMapEnabled(true)
    listUnfound(Shipwreck.sought)
    Story.watchTime()
end

function Shipwreck.restart()
    unlist(Shipwreck.sought)
    showAll(Shipwreck.sought)
end

function Shipwreck.onObjectClicked(args)
    if not takeFound(args) then
        return false
    end
    if not anyListed(Shipwreck.sought) then
        Story.finish("shipwreck", "ID_WRECK_DONE", Shipwreck.messageSeconds)
    end
    return true
end

-- The torn chart --------------------------------------------------------------------------------------------------

-- Each quarter of the chart is a piece "item_jigsaw_chart_<quarter>" and has its place "jigsaw_slot_chart_<quarter>";
-- a piece shows how it is turned only by its picture's name, which ends in "_90", "_180" or "_270" when turned.
Chart = {
    quarters = { "nw", "ne", "sw", "se" },
    countdownSeconds = 600,
    messageSeconds = 4,
    -- A place shows this picture until its quarter lies on it; the places keep their pictures in a save.
    emptyPlace = "chart_slot.png",
}

local function quarterOf(name)
    return string.match(name, "_chart_(%a+)$")
end

local function spriteOf(name)
    local object = objectNamed(name)
    return object and object:getComponent("SpriteInteraction")
end

local function isTurned(picture)
    return string.find(picture, "_%d+%.") ~= nil
end

local function placeOf(quarter)
    return "jigsaw_slot_chart_" .. quarter
end

local function pieceOf(quarter)
    return "item_jigsaw_chart_" .. quarter
end

local function isPlaced(quarter)
    local place = spriteOf(placeOf(quarter))
    return place ~= nil and place:get("SpriteImageFile") ~= Chart.emptyPlace
end

function Chart.start()
    Interface:setVisible(true)
    Interface:setTimerValue(Chart.countdownSeconds)
    Interface:setTimerTicking(true)
    Interface:setHintsEnabled(false)
    Interface:setMapEnabled(true)
    Story.watchTime()
end

-- Every quarter back on the table and every place empty.
function Chart.restart()
    for _, quarter in ipairs(Chart.quarters) do
        local piece = pieceOf(quarter)
        if Interface:hasInventoryItem(N(piece)) then
            Interface:removeInventoryItem(N(piece))
        end
        setShown(piece, true)
        local place = spriteOf(placeOf(quarter))
        if place then
            place:set("SpriteImageFile", Chart.emptyPlace)
        end
    end
end

-- A left click on a piece takes it off the table into the bar; from there it is taken into the hand, where the
-- right button turns it.
function Chart.onPieceClicked(args)
    local piece = args:getSecondObject()
    if not piece then
        return false
    end
    takeIntoBar(piece)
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
    if isPlaced(quarter) then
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
    playFoundSound()
    for _, other in ipairs(Chart.quarters) do
        if not isPlaced(other) then
            return true
        end
    end
    Story.finish("chart_puzzle", "ID_CHART_COMPLETE", Chart.messageSeconds)
    return true
end

-- The map of the bay -----------------------------------------------------------------------------------------------

-- Each place leads to its level and bears a seal once that level is done.
Map = {
    places = { map_wreck = "shipwreck", map_chart = "chart_puzzle" },
    sealSuffix = "_done",
}

function Map.start()
    TumoApp:setSearchMaskEnabled(false)
    for place, level in pairs(Map.places) do
        setShown(place .. Map.sealSuffix, Story.isDone(level))
    end
end

function Map.onPlaceClicked(args)
    local place = args:getSecondObject()
    local level = place and Map.places[place:getName():toString()]
    if not level or Story.isDone(level) then
        return true
    end
    Koro.LevelManager:getInstancePtr():setMainLevelName(level)
    return true
end

-- The ending ------------------------------------------------------------------------------------------------------

Ending = {
    textSeconds = 30,
}

function Ending.start()
    TumoApp:setSearchMaskEnabled(false)
    Interface:setVisible(false)
    App:showText(text("ID_ENDING_TEXT"), Ending.textSeconds)
end

function Ending.onSignClicked(args)
    TumoApp:quitToMainMenu()
    return true
end

-- Levels -----------------------------------------------------------------------------------------------------------

-- The levels the script takes part in; a timed one also knows how to start afresh when the time runs out.
local levelParts = {
    dock = Dock,
    shipwreck = Shipwreck,
    chart_puzzle = Chart,
    map = Map,
    ending = Ending,
}

local function mainLevelName()
    return Koro.LevelManager:getInstancePtr():getMainLevelName():toString()
end

function onMainLevelChanged(args)
    local part = levelParts[mainLevelName()]
    if part then
        part.start()
    end
    return false
end

-- Running out of time on a timed level says so and starts the level afresh, with a new countdown.
function Story.onTimeExpired(args)
    local part = levelParts[mainLevelName()]
    if not (part and part.restart) then
        return false
    end
    App:showText(text("ID_TIME_UP"), Story.timeUpSeconds)
    part.restart()
    part.start()
    return true
end

-- A click on a sprite that is not sought costs time on the dock; in the dark wreck and on the chart it is free.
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

-- A new game, chosen in the menus, begins on the old dock.
function onNewGame()
    Koro.LevelManager:getInstancePtr():setMainLevelName("dock")
end

-- Called once after the game loop has ended, before the game shuts down.
function postRun()
end
