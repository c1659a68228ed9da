// The application's managers: which it makes, in which order, how they reach the game's media and what each frame
// hands them.

#include "engine/runtime/Application.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/GuiRouter.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/scene/Registries.h"
#include "engine/scene/SceneComponents.h"
#include "engine/script/ScriptInterpreter.h"
#include "engine/sound/SoundManagerOAL.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"
#include "engine/story/EmotePreset.h"
#include "engine/story/Quest.h"
#include "engine/story/StringTable.h"

#include <OgreArchive.h>
#include <OgreException.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace Koro
{

namespace
{

namespace fs = std::filesystem;

constexpr const char* LevelTaskName = "LevelObjects";
constexpr const char* MediaFolderName = "media";
constexpr const char* LevelFolderName = "levels";
constexpr const char* SoundFolderName = "sounds";
constexpr const char* SharedSoundFolderName = "Shared";
constexpr const char* LocalisedFolderName = "localized";
constexpr const char* FolderLocation = "FileSystem";
constexpr const char* StringTableXmlPattern = "*.string_table.xml";
constexpr const char* StringTableBinaryPattern = "*.string_table.bin";

/// Takes no pointer event, for an application without a GUI.
class NoGuiRouter : public GuiRouter
{
public:
    void onPointerPosition(const MouseEventArgs&) override {}
    bool onPointerMoved(const MouseEventArgs&) override { return false; }
    bool onPointerButton(const MouseEventArgs&, bool) override { return false; }
    bool onPointerClick(const MouseEventArgs&) override { return false; }
    bool onPointerDoubleClick(const MouseEventArgs&) override { return false; }
    bool onWheel(const MouseEventArgs&) override { return false; }
};

/// Updates the main level's objects with the time of each running clock, so that stopping the game objects'
/// clock (the menu) stops exactly the objects on it.
class LevelObjectsTask : public Task
{
public:
    LevelObjectsTask() : Task(ObjectName(LevelTaskName)) {}

protected:
    void onUpdate(float) override
    {
        LevelManager* levels = LevelManager::getInstancePtr();
        const ClockManager* clocks = ClockManager::getInstancePtr();
        if (!levels || !clocks)
            return;
        for (const std::unique_ptr<Clock>& clock : clocks->getClocks())
            if (clock->isRunning())
                levels->update(clock->getName(), clock->getDelta());
    }
};

/// Levels read their files from "media/levels/<name>" in the game directory, and get a resource group of their name
/// over that folder the first time they are built.
class GameLevelEnvironment : public LevelEnvironment
{
public:
    explicit GameLevelEnvironment(Application& application) : m_application(application) {}

    std::string getLevelFolder(const ObjectName& levelName) override
    {
        return (fs::path(m_application.getGameDirectory()) / MediaFolderName / LevelFolderName / levelName.toString())
            .string();
    }

    bool getLoadFromBinaryFiles() override { return m_application.getLoadFromBinaryFiles(); }

    ResourceLoader* getResourceLoader() override { return nullptr; }

    void setupLevelResources(const ObjectName& levelName, const std::string& folder) override
    {
        // A level made anew under a known name already has its group: the module's hook would add it twice.
        if (!m_setUp.insert(levelName).second)
            return;
        Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
        if (!groups)
            return;
        const std::string group = levelName.toString();
        try
        {
            ApplicationModule* module = m_application.getApplicationModule();
            if (module && !module->onSetupLevelResources(group))
                KORO_LOG_WARNING("The application module could not set up the resources of the level '" + group + "'");
            if (!groups->resourceGroupExists(group))
                groups->createResourceGroup(group);
            // A game that adds no folder of its own still finds the level's pictures beside its files.
            if (groups->getResourceLocationList(group).empty() && fs::is_directory(folder))
                groups->addResourceLocation(folder, FolderLocation, group, false);
            if (!groups->isResourceGroupInitialised(group))
                groups->initialiseResourceGroup(group);
        }
        catch (const Ogre::Exception& e)
        {
            KORO_LOG_ERROR("Cannot set up the resources of the level '" + group + "': " + e.getDescription());
        }
    }

private:
    Application& m_application;
    std::set<ObjectName> m_setUp;
};

/// Owns the interpreter, so that the end sequence can close it while the game's code is still there to hear of
/// the objects that scripts held.
struct ScriptHost
{
    std::unique_ptr<ScriptInterpreter> interpreter;
};

/// Reads a file from OGRE's resource group when one is named and holds it, else through the default loader, else
/// from the media folder.
bool readGameFile(const std::string& mediaFolder, const std::string& name, const std::string& group,
                  std::vector<unsigned char>& bytes)
{
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (groups && !group.empty() && groups->resourceGroupExists(group) && groups->resourceExists(group, name))
    {
        try
        {
            Ogre::DataStreamPtr stream = groups->openResource(name, group);
            bytes.resize(stream->size());
            if (stream->read(bytes.data(), bytes.size()) == bytes.size())
                return true;
        }
        catch (const Ogre::Exception& e)
        {
            KORO_LOG_ERROR("Cannot open '" + name + "' in the group '" + group + "': " + e.getDescription());
        }
        bytes.clear();
    }
    ResourceLoader* loader = ResourceLoader::getDefault();
    if (loader->exists(name))
        return loader->loadRawData(name, bytes);
    const std::string inMedia = (fs::path(mediaFolder) / name).string();
    return fs::is_regular_file(inMedia) && loader->loadRawData(inMedia, bytes);
}

/// The folders below `root`, "Shared" first and the others by name.
void appendSoundFolders(const fs::path& root, std::vector<std::string>& folders)
{
    std::error_code error;
    if (!fs::is_directory(root, error))
        return;
    std::vector<fs::path> children;
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error))
        if (entry.is_directory(error))
            children.push_back(entry.path());
    std::sort(children.begin(), children.end(),
              [](const fs::path& a, const fs::path& b)
              {
                  const bool aShared = a.filename() == SharedSoundFolderName;
                  const bool bShared = b.filename() == SharedSoundFolderName;
                  return aShared != bShared ? aShared : a < b;
              });
    for (const fs::path& child : children)
        folders.push_back(child.string());
}

/// A volume text: a number from 0 to 1.
bool parseVolume(const std::string& text, float& volume)
{
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value) || value < 0.0f ||
        value > 1.0f)
        return false;
    volume = value;
    return true;
}

struct VolumeSetting
{
    const char* key;
    void (*apply)(SoundManagerOAL& sound, float volume);
};

/// The ambient sound is part of the scene's music, so it follows the music's volume.
constexpr VolumeSetting VolumeSettings[] = {
    {"music_volume",
     [](SoundManagerOAL& sound, float volume)
     {
         sound.setMusicVolume(volume);
         sound.setAmbientVolume(volume);
     }},
    {"effect_volume", [](SoundManagerOAL& sound, float volume) { sound.setEffectVolume(volume); }},
};

bool isLocalised(const std::string& path)
{
    const fs::path p(path);
    return std::any_of(p.begin(), p.end(), [](const fs::path& part) { return part == LocalisedFolderName; });
}

} // namespace

void Application::createManagers()
{
    // Components are built until the levels are gone, so the provider comes first and goes last.
    if (!ComponentProvider::getInstancePtr())
        registerSceneComponents(addManager(std::make_unique<ComponentProvider>()));
    addManager(std::make_unique<TaskManager>());
    // The states are the game's classes: they go while its code is still loaded, the active one told first.
    addManager(std::make_unique<GameStateManager>(),
               [](GameStateManager& states)
               {
                   while (states.popGameState(false))
                   {
                   }
                   states.destroyAll(false);
               });
    addManager(std::make_unique<InputSystem>());

    SoundManagerOAL& sound = addManager(std::make_unique<SoundManagerOAL>());
    std::vector<std::string> soundFolders;
    const fs::path media = fs::path(m_gameDirectory) / MediaFolderName;
    if (const std::string language = getGameLanguageText(); !language.empty())
        appendSoundFolders(media / LocalisedFolderName / language / SoundFolderName, soundFolders);
    appendSoundFolders(media / SoundFolderName, soundFolders);
    sound.setSoundFileResolver(SoundManagerOAL::makeFolderResolver(std::move(soundFolders)));

    ScriptHost& scripts = addManager(std::make_unique<ScriptHost>(),
                                     [this](ScriptHost& host)
                                     {
                                         setScriptInterpreter(nullptr);
                                         host.interpreter.reset();
                                     });
    scripts.interpreter = std::make_unique<ScriptInterpreter>(
        [mediaFolder = media.string()](const std::string& name, const std::string& group,
                                       std::vector<unsigned char>& bytes)
        { return readGameFile(mediaFolder, name, group, bytes); });
    setScriptInterpreter(scripts.interpreter.get());

    addManager(std::make_unique<StringMultiTable>());
    addManager(std::make_unique<QuestManager>());
    addManager(std::make_unique<EmotePresetManager>());
    addManager(std::make_unique<ConversationManager>());
    addManager(std::make_unique<CutsceneManager>());
    addManager(std::make_unique<AttachToBoneRegistry>());
    addManager(std::make_unique<MaterialReferenceManager>());

    // The levels hold the game's objects and components: they go first, while the game's code is still there.
    LevelManager& levels = addManager(std::make_unique<LevelManager>(),
                                      [](LevelManager& manager)
                                      {
                                          manager.setLevelLoadingProgressPresenter(nullptr);
                                          manager.destroyAll(true);
                                      });
    m_levelEnvironment = std::make_unique<GameLevelEnvironment>(*this);
    levels.setLevelEnvironment(m_levelEnvironment.get());
    m_levelTask = std::make_unique<LevelObjectsTask>();
    TaskManager::getInstance().add(m_levelTask->getName(), m_levelTask.get());
    // Added after the level's objects, so that it picks among them where this frame left them.
    ObjectPickerTask* picker = new ObjectPickerTask;
    picker->setOwnedByManager(true);
    TaskManager::getInstance().add(picker->getName(), picker);

    m_noGuiRouter = std::make_unique<NoGuiRouter>();
    m_guiRouter = m_noGuiRouter.get();
}

void Application::bindManagerSettings()
{
    for (const VolumeSetting& setting : VolumeSettings)
    {
        m_settings->setApplier(
            setting.key,
            [setting](const std::string& text)
            {
                float volume = 0.0f;
                if (!parseVolume(text, volume))
                {
                    KORO_LOG_WARNING(std::string("Not a volume from 0 to 1 for '") + setting.key + "': '" + text + "'");
                    return false;
                }
                if (SoundManagerOAL* sound = SoundManagerOAL::getInstancePtr())
                    setting.apply(*sound, volume);
                return true;
            },
            true);
    }
}

void Application::createWindowManagers()
{
    if (InputSystem* input = InputSystem::getInstancePtr())
        input->setWindowSize(m_window->getSize());
    // Made last, so that it goes first of the managers and the window outlives it. Once the game's code has let go
    // of its elements, nothing is shown or routed any more.
    GUIWindowManager& gui = addManager(std::make_unique<GUIWindowManager>(*m_window),
                                       [this](GUIWindowManager&)
                                       {
                                           setGUIWindowManager(nullptr, nullptr);
                                           m_guiRouter = m_noGuiRouter.get();
                                       });
    setGUIWindowManager(&gui, &gui);
    m_guiRouter = &gui;
    // The cursor took the screen's pointer as its start, which a session without the window system's input must not
    // depend on: it starts where the input system's pointer does.
    if (!m_windowSystemInput)
        if (Cursor* cursor = Cursor::getInstancePtr())
            cursor->_setPosition(USize());
}

void Application::loadStringTables()
{
    StringMultiTable* tables = StringMultiTable::getInstancePtr();
    Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
    if (!tables || !groups)
        return;
    const bool binary = getLoadFromBinaryFiles();
    std::vector<std::string> files;
    std::set<std::string> seen;
    for (const std::string& group : groups->getResourceGroups())
    {
        if (group == SaveResourceGroup)
            continue;
        const Ogre::FileInfoListPtr found =
            groups->findResourceFileInfo(group, binary ? StringTableBinaryPattern : StringTableXmlPattern);
        for (const Ogre::FileInfo& info : *found)
        {
            // Two folders may hold tables of one file name: each is read by its own path.
            const bool inFolder = info.archive && info.archive->getType() == FolderLocation;
            const std::string path =
                inFolder ? (fs::path(info.archive->getName()) / info.filename).string() : info.filename;
            if (seen.insert(path).second)
                files.push_back(path);
        }
    }
    // The language's own tables come last, so that their texts replace the shared ones.
    std::stable_partition(files.begin(), files.end(), [](const std::string& path) { return !isLocalised(path); });
    for (const std::string& file : files)
    {
        if (binary)
            tables->loadFromBinFile(file);
        else
            tables->loadFromXmlFile(file);
    }
    KORO_LOG_INFO(std::to_string(files.size()) + " string table file(s) read");
}

void Application::deliverFrameEvents(std::span<const PlatformEvent> events)
{
    if (InputSystem* input = InputSystem::getInstancePtr())
    {
        // Escape would push the menu over the level change, and the wrong state would be popped after it.
        const LevelManager* levels = LevelManager::getInstancePtr();
        input->setDiscardKeysAndButtons(levels && levels->isChangingMainLevel());
        input->processFrame(events, m_guiRouter ? *m_guiRouter : *m_noGuiRouter);
    }
    if (SoundManagerOAL* sound = SoundManagerOAL::getInstancePtr())
        sound->update();
}

} // namespace Koro
