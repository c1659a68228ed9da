#pragma once
/// The application module: the one object through which the application drives a game.
///
/// A plug-in creates its module while it is installed, hands it to `Application::addApplicationModule`, and
/// removes and deletes it when it is uninstalled; the application never deletes it. At start-up the application
/// calls `onVideoModeListCreated`, `onSetupResources`, `initPreRenderWindow` and `initPostRenderWindow`, then
/// `run` once (it returns when the game ends), then `shutdown`; the other hooks when their occasion comes. Each
/// base hook does what a game without its own needs. Main thread only.

#include "KoroPtr.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/runtime/SaveGameDesc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre
{
class RenderWindow;
}

namespace Koro
{

class Application;
class GameObject;
class ResourceLoader;

class ApplicationModule : public Object
{
public:
    /// Fired by the module on itself when the player object changes; the arguments are `GameObjectEventArgs` with
    /// the player.
    static const ObjectName EventPlayerSet;
    /// The script function that `startNewGame` runs, so that scripts set up a new game.
    static const char* const NewGameScriptLine;

    explicit ApplicationModule(const ObjectDesc& desc);
    ~ApplicationModule() override;

    /// Makes the game's shared media known; the base reads the resource file through
    /// `Application::setupResourcesFromFile`.
    virtual bool onSetupResources(const std::string& configFile);
    /// Makes one level's media known, once per level; the base creates the level's resource group.
    virtual bool onSetupLevelResources(const std::string& levelName);
    /// Asked when a level's media are no longer needed, with the hash of the level's name; false leaves the
    /// release to the engine.
    virtual bool onReleaseLevelResources(std::uint32_t levelName);
    /// Before the game's window shows anything: title, icon, settings.
    virtual bool initPreRenderWindow(Application* application);
    /// Once the render window exists: the game builds itself.
    virtual bool initPostRenderWindow(Ogre::RenderWindow* window);
    /// At the end, before the plug-in is uninstalled; false when something could not be released.
    virtual bool shutdown();
    /// Around the main loop; the base runs the script functions "preRun()" and "postRun()".
    virtual void preRun();
    virtual void postRun();
    /// The main loop: `preRun`, the task manager's frames until the game ends, `postRun`.
    virtual void run();
    /// One whole frame of the engine with the given seconds.
    virtual void tickOneFrame(float seconds);
    /// The name of the window's icon picture; empty for none.
    virtual std::string getIconName() const;
    /// The window's icon as a resource id; all ones for none.
    virtual std::uint32_t getIconId() const;
    virtual std::string getWindowTitle() const;
    /// The player object, or null.
    virtual GameObject* getPlayer() const;
    /// Brings the module back to its state after start-up; the base has nothing to renew.
    virtual bool reinitModule();
    /// The object that supplies the texts of the game's info screen, or null.
    virtual Object* getGameInfoTextHandler() const;
    /// Saves the running game into the save directory under a plain file name; anything else is refused.
    virtual bool saveGame(const std::string& fileName);
    /// Loads a game saved under that plain file name: `readSaveGame`, then the description's `apply`.
    virtual bool loadGame(const std::string& fileName);
    /// Reads and checks the save of that plain file name as a whole, its levels included, without changing the
    /// running game; null, with the reason logged, when it cannot be loaded.
    refs::Ptr<SaveGameDesc> readSaveGame(const std::string& fileName);
    /// Tells the scripts that a new game starts.
    virtual bool startNewGame();
    virtual bool isSavePossible() const;
    virtual bool isLoadPossible() const;
    /// The description saves and loads go through; the base has none, so it can neither save nor load.
    virtual refs::Ptr<SaveGameDesc> createSaveGameDesc();
    /// The supported window sizes as "WxH" texts, the first being the one to fall back on; a module may change the
    /// list and the window size.
    virtual void onVideoModeListCreated(std::vector<std::string>& modes);
    /// Asked before the window changes its size; false keeps the size.
    virtual bool onValidateWindowSize(const Rect2D& size);
    virtual bool isLoadSavePossible() const;
    /// The version saves are written with and read against.
    virtual unsigned int getSaveGameVersion() const;

    /// Binds a property of this module to a setting, through the application's settings manager. `persistent`
    /// settings go to the user's file; a change of a `needsRestart` setting takes effect after a restart.
    void registerSetting(const ObjectName& property, const std::string& key, bool persistent,
                         const std::string& description, bool needsRestart);

private:
    /// The save file's path, or empty (with the reason logged) when the name is not a plain file name.
    static std::string savePathOf(const std::string& fileName);
    /// Runs one line of script when the application has an interpreter.
    static void runScriptLine(const std::string& line);
};

} // namespace Koro
