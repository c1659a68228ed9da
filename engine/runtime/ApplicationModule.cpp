#include "engine/runtime/ApplicationModule.h"

#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Task.h"

#include <OgreResourceGroupManager.h>

#include <filesystem>

namespace Koro
{

const ObjectName ApplicationModule::EventPlayerSet("EventPlayerSet");
const char* const ApplicationModule::NewGameScriptLine = "onNewGame()";

namespace
{

namespace fs = std::filesystem;

constexpr std::uint32_t NoIcon = ~0u;
constexpr unsigned int BaseSaveGameVersion = 1;
constexpr const char* FolderLocation = "FileSystem";
constexpr const char* LocalisedMediaFolder = "media/localized";

/// Saves are always written in their binary form, also while reading XML sources has turned that form off.
class BinaryFilesEnabled
{
public:
    BinaryFilesEnabled() : m_before(ObjectDesc::ms_StoreAsBinFileEnabled)
    {
        ObjectDesc::ms_StoreAsBinFileEnabled = true;
    }
    ~BinaryFilesEnabled() { ObjectDesc::ms_StoreAsBinFileEnabled = m_before; }
    BinaryFilesEnabled(const BinaryFilesEnabled&) = delete;
    BinaryFilesEnabled& operator=(const BinaryFilesEnabled&) = delete;

private:
    bool m_before;
};

} // namespace

// --- ApplicationModule ----------------------------------------------------------------------------------------------

ApplicationModule::ApplicationModule(const ObjectDesc& desc) : Object(desc.getObjectName())
{
    addEvent(EventPlayerSet);
}

ApplicationModule::~ApplicationModule()
{
    Application* application = Application::getInstancePtr();
    if (!application)
        return;
    application->getSettingsManager()->forgetObject(this);
    // A module deleted while still added would leave the application driving freed memory.
    if (application->getApplicationModule() == this)
        application->removeApplicationModule(getName());
}

bool ApplicationModule::onSetupResources(const std::string& configFile)
{
    Application& application = Application::getInstance();
    if (!application.setupResourcesFromFile(configFile))
        return false;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string& general = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    groups.addResourceLocation(application.getUserDirectory(), FolderLocation, general, false);
    groups.addResourceLocation(application.getUserSaveDirectory(), FolderLocation, Application::SaveResourceGroup,
                               false);
    const std::string language = application.getGameLanguageText();
    if (!language.empty())
    {
        const fs::path folder = fs::path(application.getGameDirectory()) / LocalisedMediaFolder / language;
        groups.addResourceLocation(folder.string(), FolderLocation, general, false);
    }
    groups.initialiseAllResourceGroups();
    return true;
}

bool ApplicationModule::onSetupLevelResources(const std::string& levelName)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(levelName))
        groups.createResourceGroup(levelName);
    return true;
}

bool ApplicationModule::onReleaseLevelResources(std::uint32_t)
{
    return false;
}

bool ApplicationModule::initPreRenderWindow(Application* application)
{
    application->setRenderWindowTitle(getWindowTitle());
    application->setRenderWindowIcon(getIconId());
    return true;
}

bool ApplicationModule::initPostRenderWindow(Ogre::RenderWindow*)
{
    return true;
}

bool ApplicationModule::shutdown()
{
    return true;
}

void ApplicationModule::preRun()
{
    runScriptLine("preRun()");
}

void ApplicationModule::postRun()
{
    runScriptLine("postRun()");
}

void ApplicationModule::run()
{
    preRun();
    TaskManager::getInstance().startUpdatingTasks();
    postRun();
}

void ApplicationModule::tickOneFrame(float seconds)
{
    TaskManager::getInstance().updateTasksOnce(seconds);
}

std::string ApplicationModule::getIconName() const
{
    return {};
}

std::uint32_t ApplicationModule::getIconId() const
{
    return NoIcon;
}

std::string ApplicationModule::getWindowTitle() const
{
    return getNameAsString();
}

GameObject* ApplicationModule::getPlayer() const
{
    return nullptr;
}

bool ApplicationModule::reinitModule()
{
    return true;
}

Object* ApplicationModule::getGameInfoTextHandler() const
{
    return nullptr;
}

bool ApplicationModule::saveGame(const std::string& fileName)
{
    const std::string path = savePathOf(fileName);
    if (path.empty())
        return false;
    refs::Ptr<SaveGameDesc> desc = createSaveGameDesc();
    if (desc.isNull())
    {
        KORO_LOG_ERROR("The game has no save-game description: '" + fileName + "' is not saved");
        return false;
    }
    desc->initFromGameState();
    FileResourceLoader files;
    bool saved = false;
    {
        BinaryFilesEnabled binary;
        saved = desc->storeAsBinFile(path, &files);
    }
    Application::getInstance().refreshSaveResourceGroup();
    return saved;
}

bool ApplicationModule::loadGame(const std::string& fileName)
{
    refs::Ptr<SaveGameDesc> desc = readSaveGame(fileName);
    return !desc.isNull() && desc->apply();
}

refs::Ptr<SaveGameDesc> ApplicationModule::readSaveGame(const std::string& fileName)
{
    const std::string path = savePathOf(fileName);
    if (path.empty())
        return {};
    refs::Ptr<SaveGameDesc> desc = createSaveGameDesc();
    if (desc.isNull())
    {
        KORO_LOG_ERROR("The game has no save-game description: '" + fileName + "' is not loaded");
        return {};
    }
    FileResourceLoader files;
    if (!desc->isSaveGameLoadable(path, &files))
    {
        KORO_LOG_ERROR("'" + path + "' is not a save game this game can load");
        return {};
    }
    if (!desc->initFromBinFile(path, &files))
        return {};
    const std::string unknownLevel = desc->findUnknownLevel();
    if (!unknownLevel.empty())
    {
        KORO_LOG_ERROR("'" + path + "' cannot be loaded: the game has no level '" + unknownLevel + "'");
        return {};
    }
    return desc;
}

bool ApplicationModule::startNewGame()
{
    runScriptLine(NewGameScriptLine);
    return true;
}

bool ApplicationModule::isSavePossible() const
{
    return true;
}

bool ApplicationModule::isLoadPossible() const
{
    return true;
}

refs::Ptr<SaveGameDesc> ApplicationModule::createSaveGameDesc()
{
    return {};
}

void ApplicationModule::onVideoModeListCreated(std::vector<std::string>&) {}

bool ApplicationModule::onValidateWindowSize(const Rect2D&)
{
    return true;
}

bool ApplicationModule::isLoadSavePossible() const
{
    return isLoadPossible() || isSavePossible();
}

unsigned int ApplicationModule::getSaveGameVersion() const
{
    return BaseSaveGameVersion;
}

void ApplicationModule::registerSetting(const ObjectName& property, const std::string& key, bool persistent,
                                        const std::string& description, bool needsRestart)
{
    Application::getInstance().getSettingsManager()->registerSetting(this, property, key, persistent, description,
                                                                     needsRestart);
}

std::string ApplicationModule::savePathOf(const std::string& fileName)
{
    // Scripts supply the name: a path could reach any file the user may write.
    const bool plain = !fileName.empty() && fileName != "." && fileName != ".." &&
                       fileName.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
    if (!plain)
    {
        KORO_LOG_ERROR("Refused the save name '" + fileName + "': not a plain file name");
        return {};
    }
    return (fs::path(Application::getInstance().getUserSaveDirectory()) / fileName).string();
}

void ApplicationModule::runScriptLine(const std::string& line)
{
    if (Application* application = Application::getInstancePtr())
        application->executeScriptLine(line);
}

} // namespace Koro
