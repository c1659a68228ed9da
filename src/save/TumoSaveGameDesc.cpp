#include "save/TumoSaveGameDesc.h"

#include "KoroAssert.h"
#include "KoroSerializerOperators.h"
#include "KoroStringConverter.h"
#include "TumoApplicationModule.h"
#include "engine/core/Log.h"
#include "engine/core/OgreResourceLoader.h"
#include "engine/core/Serializer.h"
#include "engine/core/StringUtil.h"
#include "engine/platform/LocalTime.h"
#include "engine/runtime/Application.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"
#include "hud/TumoMultiChoicePresenter.h"

#include <OgreResourceGroupManager.h>
#include <tinyxml.h>

#include <algorithm>
#include <tuple>

namespace Tumo
{

namespace
{

constexpr Koro::SoundManagerOAL::eSoundPriority LevelSoundPriority = 85;
constexpr const char* XmlSuffix = ".xml";
constexpr const char* PropertiesElement = "Properties";
constexpr const char* SaveFileStem = "savegame_";

/// The game's module; null while no application runs, as when a program of its own writes or reads saves.
TumoApplicationModule* gameModule()
{
    const Koro::Application* application = Koro::Application::getInstancePtr();
    return application ? TumoApplicationModule::toSelfType(application->getApplicationModule()) : nullptr;
}

/// The header's ten numbers in file order.
auto headerFields(SaveGameInfo& info)
{
    return std::tie(info.seconds, info.minutes, info.hour, info.day, info.month, info.year, info.playTimeInSeconds,
                    info.mainLevelName, info.version, info.reserved);
}

/// The header numbers the XML form carries, with their keys; it has no version.
template <class F> void forEachXmlField(SaveGameInfo& info, F&& visit)
{
    visit("info.year", info.year);
    visit("info.month", info.month);
    visit("info.day", info.day);
    visit("info.hour", info.hour);
    visit("info.minutes", info.minutes);
    visit("info.seconds", info.seconds);
    visit("info.playTimeInSeconds", info.playTimeInSeconds);
    visit("info.mainLevelName", info.mainLevelName);
}

/// The present "info.*" properties of `desc` into `info`; absent ones leave their fields.
void readXmlFields(const Koro::ObjectDesc& desc, SaveGameInfo& info)
{
    forEachXmlField(info,
                    [&desc](const char* key, auto& field)
                    {
                        if (desc.isPropertyPresent(key))
                            field = Koro::fromString<std::remove_reference_t<decltype(field)>>(desc.get(key));
                    });
}

void transferLevelSounds(Koro::Serializer& s, const Koro::SaveGameDesc::SavedLevelList& levels,
                         TumoSaveGameDesc::NameMap& music, TumoSaveGameDesc::NameMap& ambient)
{
    if (s.getMode() == Koro::Serializer::Load)
    {
        unsigned int count = 0;
        s.transfer(count);
        s.expectItems(count, "level sounds");
        music.clear();
        ambient.clear();
        Koro::ObjectName level;
        Koro::ObjectName levelMusic;
        Koro::ObjectName levelAmbient;
        for (unsigned int i = 0; i < count; ++i)
        {
            Koro::transferAll(s, level, levelMusic, levelAmbient);
            music[level] = levelMusic;
            ambient[level] = levelAmbient;
        }
        return;
    }
    TumoApplicationModule* module = gameModule();
    unsigned int count = Koro::Serializer::countOf(levels.size());
    s.transfer(count);
    for (const Koro::SaveGameDesc::SavedLevel& saved : levels)
    {
        Koro::ObjectName level = saved.levelName;
        Koro::ObjectName levelMusic;
        Koro::ObjectName levelAmbient;
        if (module)
        {
            levelMusic = module->getLevelMusicMap()[level];
            levelAmbient = module->getLevelAmbientMap()[level];
        }
        Koro::transferAll(s, level, levelMusic, levelAmbient);
    }
}

} // namespace

Koro::Serializer& operator&(Koro::Serializer& s, TextIconEntry& entry)
{
    return Koro::transferAll(s, entry.stringID, entry.active, entry.objectName, entry.count);
}

TumoSaveGameDesc::TumoSaveGameDesc()
{
    TumoSaveGameDesc::setToDefault();
}

TumoSaveGameDesc::~TumoSaveGameDesc() = default;

void TumoSaveGameDesc::setToDefault()
{
    Koro::SaveGameDesc::setToDefault();
    setGameName(GameName);
    timerStartValue = 0.0f;
    hintCount = 0;
    timerValue = 0.0f;
    timerTicking = false;
    textIconEntries.clear();
    inventoryItems.clear();
    cursorItemName = Koro::ObjectName::EMPTY;
    leftSpeakerImageName.clear();
    rightSpeakerImageName.clear();
    nextBubbleIsLeft = true;
    searchMaskStates.clear();
    relaxMode = false;
    mapEnabled = true;
    hintsEnabled = true;
    hintCooldownLeft = 0.0f;
}

void TumoSaveGameDesc::serialize(Koro::Serializer& s, unsigned int version)
{
    Koro::SaveGameDesc::serialize(s, version);
    Koro::transferAll(s, hintCount, timerValue);
    if (saveGameInfo.version > OldestLoadableSaveGameVersion)
        s.transfer(timerStartValue);
    else
        timerStartValue = OldSaveTimerStartValue;
    Koro::transferAll(s, timerTicking, textIconEntries, inventoryItems, cursorItemName, leftSpeakerImageName,
                      rightSpeakerImageName, nextBubbleIsLeft, searchMaskStates, relaxMode, hintCooldownLeft,
                      mapEnabled, hintsEnabled);
    transferLevelSounds(s, getSavedLevels(), levelMusic, levelAmbient);
}

bool TumoSaveGameDesc::readHeader(const unsigned char* data, unsigned int size)
{
    KORO_ASSERT_SITE(size == HeaderSize, "Header Size Mismatch!", __LINE__, __FILE__,
                     "Tumo::TumoSaveGameDesc::readHeader");
    // A header of another size is not one of ours, whatever the assertion's answer.
    if (size != HeaderSize)
        return false;
    Koro::Serializer in(Koro::Serializer::Load, std::vector<unsigned char>(data, data + size));
    std::apply([&in](auto&... field) { Koro::transferAll(in, field...); }, headerFields(saveGameInfo));
    return true;
}

bool TumoSaveGameDesc::writeHeader(unsigned char* data, unsigned int& size)
{
    size = HeaderSize;
    saveGameInfo.reserved = 0;
    Koro::Serializer out(Koro::Serializer::Save);
    std::apply([&out](auto&... field) { Koro::transferAll(out, field...); }, headerFields(saveGameInfo));
    std::copy(out.getData().begin(), out.getData().end(), data);
    return true;
}

unsigned int TumoSaveGameDesc::getHeaderSize() const
{
    return HeaderSize;
}

unsigned int TumoSaveGameDesc::getFileHeaderID() const
{
    return Koro::ObjectName::hashOf(GameName);
}

void TumoSaveGameDesc::initPropertiesFromXml(TiXmlNode* node)
{
    setToDefault();
    Koro::SaveGameDesc::initPropertiesFromXml(node);
    readXmlFields(*this, saveGameInfo);
}

void TumoSaveGameDesc::storePropertiesAsXml(std::ostream& out, unsigned int indent)
{
    clearProperties();
    forEachXmlField(saveGameInfo, [this](const char* key, const auto& field) { set(key, Koro::toString(field)); });
    Koro::SaveGameDesc::storePropertiesAsXml(out, indent);
}

void TumoSaveGameDesc::initFromGameState()
{
    Koro::SaveGameDesc::initFromGameState();
    fillSaveGameInfo(saveGameInfo);
    const Interface& hud = Interface::getInstance();
    timerStartValue = hud.getTimerStartValue();
    hintCount = hud.getHintCount();
    timerValue = hud.getTimerValue();
    timerTicking = hud.isTimerTicking();
    textIconEntries = hud.textIconEntries;
    inventoryItems = hud.inventories;
    cursorItemName = hud.getCursorItemName();
    if (const TumoApplicationModule* module = gameModule())
    {
        leftSpeakerImageName = module->getLeftSpeakerImageName();
        rightSpeakerImageName = module->getRightSpeakerImageName();
        searchMaskStates = module->getSearchMaskStates();
        relaxMode = module->isRelaxMode();
    }
    if (const MultiChoicePresenter* presenter = MultiChoicePresenter::getInstancePtr())
        nextBubbleIsLeft = presenter->isNextBubbleLeft();
    hintCooldownLeft = hud.getHintCooldownLeft();
    mapEnabled = hud.getMapEnabled();
    hintsEnabled = hud.getHintsEnabled();
}

bool TumoSaveGameDesc::apply()
{
    // Asked first: without the display a load must fail before the engine's part has changed the game.
    Interface& hud = Interface::getInstance();
    if (!Koro::SaveGameDesc::apply())
        return false;
    TumoApplicationModule* module = gameModule();
    if (module)
    {
        module->setPlayTimeInSeconds(saveGameInfo.playTimeInSeconds);
        // Before the timer: the display keeps no timer value while the relax mode is on.
        module->setRelaxMode(relaxMode);
    }
    hud.setHintCount(hintCount);
    // A restored timer is no timer running out, whatever the game left behind stood at.
    hud.timer = 0.0f;
    hud.setTimerValue(timerValue);
    hud.setTimerTicking(timerTicking);
    hud.setCursorItemName(cursorItemName);
    hud.setTimerStartValue(timerStartValue);
    hud.setInventoryMap(inventoryItems);
    hud.setTextIconEntryMap(textIconEntries);
    if (module)
    {
        module->setLeftSpeakerImage(leftSpeakerImageName, true);
        module->setRightSpeakerImage(rightSpeakerImageName, true);
        module->setSearchMaskStates(searchMaskStates);
    }
    if (MultiChoicePresenter* presenter = MultiChoicePresenter::getInstancePtr())
        presenter->restoreNextBubbleIsLeft(nextBubbleIsLeft);
    hud.setHintCooldownLeft(hintCooldownLeft);
    hud.setMapEnabled(mapEnabled);
    hud.setHintsEnabled(hintsEnabled);
    if (!module)
        return true;
    module->getLevelMusicMap() = levelMusic;
    module->getLevelAmbientMap() = levelAmbient;
    if (Koro::Level* level = Koro::LevelManager::getInstance().getMainLevel())
    {
        Koro::SoundManagerOAL& sound = Koro::SoundManagerOAL::getInstance();
        const Koro::ObjectName music = module->getLevelMusicMap()[level->getName()];
        if (music.isValid())
            sound.playMusic(music, LevelSoundPriority, false, false, true);
        const Koro::ObjectName ambient = module->getLevelAmbientMap()[level->getName()];
        if (ambient.isValid())
            sound.playAmbient(ambient, LevelSoundPriority, false, false, true);
    }
    return true;
}

bool TumoSaveGameDesc::isSaveGameLoadable(const std::string& file, Koro::ResourceLoader* loader)
{
    if (Koro::StringUtil::endsWith(file, XmlSuffix))
        return true;
    if (!readHeaderFromFile(file, loader))
        return false;
    if (saveGameInfo.version >= OldestLoadableSaveGameVersion)
        return true;
    KORO_LOG_DEBUG(Koro::LogLevel::Error, "The save game '" + file + "' is outdated and cannot be loaded.");
    return false;
}

bool TumoSaveGameDesc::isSaveGameLoadable(const std::string& file)
{
    Koro::OgreResourceLoader loader;
    return isSaveGameLoadable(file, &loader);
}

void TumoSaveGameDesc::getSaveGameInfo(SaveGameInfo& out, const std::string& file, bool* ok)
{
    // Each file starts fresh: nothing of the file read before may pass for this one's.
    saveGameInfo = SaveGameInfo();
    saveGameInfo.fileName = file;
    bool read = false;
    if (Koro::StringUtil::endsWith(file, XmlSuffix))
    {
        TiXmlDocument document;
        if (TiXmlNode* root = getXmlRootNode(file, document))
        {
            Koro::ObjectDesc::initPropertiesFromXml(root->FirstChild(PropertiesElement));
            readXmlFields(*this, saveGameInfo);
            clearProperties();
            read = true;
        }
    }
    else
    {
        read = readHeaderFromFile(file);
    }
    if (read && !completeRecord(saveGameInfo))
    {
        KORO_LOG_DEBUG(Koro::LogLevel::Error, "The save game '" + file + "' names a level the game does not have.");
        read = false;
    }
    saveGameInfo.fileName = file;
    if (ok)
        *ok = read;
    out = saveGameInfo;
}

bool TumoSaveGameDesc::completeRecord(SaveGameInfo& info)
{
    Koro::Level* level = Koro::LevelManager::getInstance().getByName(Koro::ObjectName(info.mainLevelName), false);
    if (!level)
        return false;
    info.levelName = level->getLevelName();
    return true;
}

void TumoSaveGameDesc::fillSaveGameInfo(SaveGameInfo& info) const
{
    if (const std::optional<Koro::LocalDateTime> now = Koro::currentLocalDateTime())
    {
        info.year = now->year;
        info.month = now->month;
        info.day = now->day;
        info.hour = now->hour;
        info.minutes = now->minutes;
        info.seconds = now->seconds;
    }
    if (const TumoApplicationModule* module = gameModule())
        info.playTimeInSeconds = module->getPlayTimeInSeconds();
    const Koro::LevelManager& levels = Koro::LevelManager::getInstance();
    info.mainLevelName = levels.getMainLevelName().getName();
    if (const Koro::Level* level = levels.getMainLevel())
        info.levelName = level->getLevelName();
    info.fileName = makeSaveGameFileName();
}

std::string makeSaveGameFileName()
{
    Koro::Application& application = Koro::Application::getInstance();
    application.refreshSaveResourceGroup();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (unsigned int number = 1;; ++number)
    {
        std::string candidate = SaveFileStem;
        candidate.append(std::to_string(number)).append(".").append(application.getSaveGameFormatSuffix());
        if (!groups.resourceExists(Koro::Application::SaveResourceGroup, candidate))
            return candidate;
    }
}

} // namespace Tumo
