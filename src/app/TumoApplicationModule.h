#pragma once
/// The game's application module: the one object through which the engine drives the game.
///
/// The plug-in object creates it from the description "Tumo-QEL" while it is installed, hands it to the
/// application and deletes it when it is uninstalled. The engine then calls, in this order: the resource hooks,
/// `initPreRenderWindow`, `initPostRenderWindow` (the start-up sequence), `run` once (the main loop) and
/// `shutdown`; its handlers run from inside the engine's frames. It holds the game-wide state that belongs to no
/// level or screen: starting level and game mode (bound to settings), the game-running flag, the play time, the
/// relax mode, the player and the music remembered per level. Main thread only.
///
/// The source is spread over a file per concern; each section below belongs to one of them.

#include "KoroProperty.h"
#include "KoroPtr.h"
#include "engine/core/Coordinates.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"
#include "engine/runtime/ApplicationModule.h"
#include "save/TumoSaveGameInfo.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Koro
{
class Application;
class GameObject;
class GameObjectDesc;
class GUIWindow;
class Property;
} // namespace Koro

namespace Ogre
{
class RenderWindow;
}

namespace Tumo
{

class LevelLoadingPresenter;
class MultiChoicePresenter;

/// One row of the description-name lists: a descriptive name and the string table it belongs to.
struct DescNameRecord
{
    std::string descName;
    std::string spare1;
    std::string spare2;
    std::string tableName;
    bool flag = false;
    std::string spare3;
};

class TumoApplicationModule : public Koro::ApplicationModule
{
public:
    // Construction, properties and settings
    static Koro::GenericPropertyConstRef<TumoApplicationModule, Koro::ObjectName> StartingLevelProperty;
    static Koro::GenericProperty<TumoApplicationModule, bool> SubtitlesEnabledProperty;
    static Koro::GenericPropertyConstRef<TumoApplicationModule, Koro::ObjectName> GameModeProperty;

    /// The object name the plug-in builds the module under.
    static const char* const ModuleName;

    explicit TumoApplicationModule(const Koro::ObjectDesc& desc);
    ~TumoApplicationModule() override;

    /// The base's properties, then GameMode, StartingLevel and SubtitlesEnabled.
    std::list<Koro::Property*> getPropertyList() const override;

    void setRelaxMode(bool on);
    bool isRelaxMode() const { return relaxMode; }
    void setStartingLevel(const Koro::ObjectName& level) { startingLevel = level; }
    const Koro::ObjectName& getStartingLevel() const { return startingLevel; }
    void setGameMode(const Koro::ObjectName& mode) { gameMode = mode; }
    const Koro::ObjectName& getGameMode() const { return gameMode; }
    /// The flag lives in the engine's talk component class, so every talker reports it.
    void setSubtitlesEnabled(bool enabled);
    bool getSubtitlesEnabled() const;
    bool isGameRunning() const { return gameRunning; }
    std::uint32_t getPlayTimeInSeconds() const { return playTimeInSeconds; }
    void setPlayTimeInSeconds(std::uint32_t seconds) { playTimeInSeconds = seconds; }

    std::string getWindowTitle() const override;
    std::uint32_t getIconId() const override;
    /// Tells the scripts and marks a game as running; answers false whatever the base answered.
    bool startNewGame() override;
    /// Title, icon, the three settings and the engine's flag names.
    bool initPreRenderWindow(Koro::Application* application) override;

    // Start-up and shut-down
    /// Whether a game mode shows splash screens, fades "Main" in and opens the menu: a valid name other than "None".
    static bool isInteractiveGameMode(const Koro::ObjectName& mode);
    /// The starting level that "last" and unknown names resolve to. `newestSaveLevel` is the level of the newest
    /// save game, invalid when there is none; `hasLevel` tells the listed levels; `firstLevel` is the first listed.
    static Koro::ObjectName resolveStartingLevel(const Koro::ObjectName& requested,
                                                 const Koro::ObjectName& newestSaveLevel,
                                                 const std::function<bool(const Koro::ObjectName&)>& hasLevel,
                                                 const Koro::ObjectName& firstLevel);

    /// Builds the game: levels, starting level, handlers, player, game states, splash screens, main level, quests,
    /// main script. An exception of any step ends start-up; a level list that cannot be used throws a
    /// `Koro::Exception` naming the file and the reason.
    bool initPostRenderWindow(Ogre::RenderWindow* window) override;
    /// Releases what start-up created; false, with the error logged, when the engine threw on the way.
    bool shutdown() override;
    void preRun() override;
    void postRun() override;
    /// `preRun`, the engine's task loop until the game ends, `postRun`.
    void run() override;
    void tickOneFrame(float seconds) override;

    // Player and levels
    /// Creates the player "hero"; it joins a level with the first change of the main level.
    void createPlayer();
    /// Stores the player and fires `EventPlayerSet` on the module.
    void setPlayer(Koro::GameObject* object);
    Koro::GameObject* getPlayer() const override { return player; }
    /// Creates or repairs "gameCamera" in the main level and makes it the level's active camera.
    void setupGameCamera();
    /// Moves the player and the game camera from the old main level to the new one.
    bool onMainLevelAboutToChange(const Koro::EventArgs& args);
    /// Resets the quest counter and lays the screen out again for the new main level.
    bool onMainLevelChanged(const Koro::EventArgs& args);

    // Resources, splash screens, layout, stop-watch, music, game states
    /// The layout of the 1280 x 960 reference area in a window: the uniform scale, the per-axis position scales and
    /// the pixel offset of the centred area.
    struct ScreenLayout
    {
        /// The area every 2-D element is designed for, in pixels.
        static constexpr float ReferenceWidth = 1280.0f;
        static constexpr float ReferenceHeight = 960.0f;

        float scale;
        float scaleX;
        float scaleY;
        Koro::UVector2 offset;
    };
    /// The two side borders fill the margins beside the reference area, over its height.
    struct SideBorders
    {
        bool shown;
        Koro::UVector2 size;
        Koro::UVector2 leftPosition;
        Koro::UVector2 rightPosition;
    };
    /// None for a size with a zero side (a minimised window), whose values would not be numbers.
    static std::optional<ScreenLayout> computeScreenLayout(const Koro::Rect2D& windowSize);
    /// Shown only when a margin is wider than 100 reference pixels at the layout's scale.
    static SideBorders computeSideBorders(const ScreenLayout& layout);

    bool onSetupResources(const std::string& configFile) override;
    bool onSetupLevelResources(const std::string& levelName) override;
    bool onReleaseLevelResources(std::uint32_t levelName) override;
    void initRegistries();
    void showSplashScreen(const std::string& image, const std::string& background, bool fadeOut, float holdSeconds);
    void showMakerSplashScreen(bool fadeOut, float holdSeconds);
    void updateScreenLayout();
    bool onWindowSizeChanged(const Koro::EventArgs& args);
    void onVideoModeListCreated(std::vector<std::string>& modes) override;
    bool onValidateWindowSize(const Koro::Rect2D& size) override;
    bool onQuestStopWatchTick(const Koro::EventArgs& args);
    bool onKeyPressed(const Koro::EventArgs& args);
    bool openInGameMenu();
    int getMenuCooldown() const { return menuCooldown; }
    void setMenuCooldown(int cooldown) { menuCooldown = cooldown; }
    bool onMusicChanged(const Koro::EventArgs& args);
    bool onAmbientChanged(const Koro::EventArgs& args);
    std::map<Koro::ObjectName, Koro::ObjectName>& getLevelMusicMap() { return levelMusic; }
    std::map<Koro::ObjectName, Koro::ObjectName>& getLevelAmbientMap() { return levelAmbient; }

    // Search mask and script package
    /// Stores the flag for the main level and builds or removes the mask: black all over except a window-sized
    /// area around the pointer, which follows the mouse.
    void setSearchMaskEnabled(bool enabled);
    /// The main level's flag; false for a level without one, which this does not add.
    bool getSearchMaskEnabled() const;
    /// Replaces every level's flag and lays the screen out again, which applies the main level's at once.
    void setSearchMaskStates(const std::map<Koro::ObjectName, bool>& states);
    const std::map<Koro::ObjectName, bool>& getSearchMaskStates() const { return searchMaskStates; }
    /// Places the mask at the pointer; never consumes the event.
    bool onSearchMaskMouseMoved(const Koro::EventArgs& args);
    /// The same object as the game's own module, for code and scripts that got it as the engine's (the application's
    /// `getApplicationModule`); null for null or for another game's module.
    static TumoApplicationModule* toSelfType(Koro::ApplicationModule* module);

    // Conversation speakers
    /// Gives a side its picture, making its window on first use, and lays the screen out again; with `bubble` the
    /// next speech bubble goes on this side.
    void setLeftSpeakerImage(const std::string& image, bool bubble);
    void setRightSpeakerImage(const std::string& image, bool bubble);
    const std::string& getLeftSpeakerImageName() const { return leftSpeaker.imageName; }
    const std::string& getRightSpeakerImageName() const { return rightSpeaker.imageName; }
    /// Take effect at the next layout.
    void setLeftSpeakerAlignmentTop(bool top) { leftSpeaker.alignmentTop = top; }
    void setRightSpeakerAlignmentTop(bool top) { rightSpeaker.alignmentTop = top; }
    /// Slide a picture into the reference area from beyond its edge, or back out; a side without a picture, or
    /// already where the slide would take it, stays as it is.
    void fadeInLeftSpeakerImage(float seconds);
    void fadeInRightSpeakerImage(float seconds);
    void fadeOutLeftSpeakerImage(float seconds);
    void fadeOutRightSpeakerImage(float seconds);
    void setNextBubbleIsLeft(bool left);
    void setNextBubbleIsRight(bool right);
    void setThoughtBubblesActive(bool active);
    /// One side's picture; null window until the side has had a picture.
    struct SpeakerSide
    {
        /// The reference size of a side whose picture has no texture known yet.
        static constexpr float DefaultWidth = 350.0f;
        static constexpr float DefaultHeight = 800.0f;

        Koro::GUIWindow* window = nullptr;
        std::string imageName;
        float width = DefaultWidth;
        float height = DefaultHeight;
        bool alignmentTop = false;
        /// How far below the top of the reference area a bottom-aligned picture starts; set by the layout.
        float offsetY = 0.0f;
        /// Inside the reference area, or sliding there.
        bool slidIn = false;
    };
    const SpeakerSide& getLeftSpeaker() const { return leftSpeaker; }
    const SpeakerSide& getRightSpeaker() const { return rightSpeaker; }
    // Save games
    /// The records of the save files of the resource group "Save", newest first, each file read anew; unreadable,
    /// foreign and outdated files are left out with a line in the debug log. With `includeCurrent` the record of the
    /// game in progress comes first, whatever the files' dates.
    std::vector<SaveGameInfo> getSaveGameInfoList(bool includeCurrent) const;
    bool hasSaveGames() const;
    refs::Ptr<Koro::SaveGameDesc> createSaveGameDesc() override;
    /// Saves the game under that plain file name of the save directory and shows "ID_MENU_GAME_SAVED", or, when it
    /// failed, logs why and shows "ID_MENU_SAVE_FAILED". A failed save leaves an earlier file of that name whole.
    bool saveGame(const std::string& fileName) override;
    /// Loads that save and marks a game as running. A file that cannot be loaded whole changes nothing: the reason
    /// is logged and "ID_MENU_LOAD_FAILED" shown.
    bool loadGame(const std::string& fileName) override;
    /// Ends the game in progress and shows the title menu over the level "intro".
    void quitToMainMenu();
    /// Forgets every level's saved state and resets the quests, the player's inventory and the heads-up display.
    void clearSaveGameInfo();

    // Description-name lists
    /// Reads the XML description files of every level and writes "missing_descNames.csv" (the descriptive names the
    /// string table "Interface" lacks) and "all_descNames.csv" (every name with its text) into the user directory;
    /// a list that cannot be written is logged. From then on no binary description files are written.
    void createDescNameCSVs();
    /// Appends the descriptive names of the object's interaction descriptions and, depth first, its children's
    /// that no row holds yet.
    static void collectDescNames(refs::Ptr<Koro::GameObjectDesc> desc, std::vector<DescNameRecord>& rows);

private:
    // Resources, splash screens, layout, stop-watch, music, game states
    bool resolutionFellBack = false;
    int menuCooldown = 0;
    float splashElapsed = 0.0f;
    std::map<Koro::ObjectName, Koro::ObjectName> levelMusic;
    std::map<Koro::ObjectName, Koro::ObjectName> levelAmbient;

    // Start-up and shut-down
    void setUpTalkTexts();
    void setUpWorldGeometry();
    /// Creates one level per listed name and answers the first one's name.
    Koro::ObjectName createLevels();
    void chooseStartingLevel(const Koro::ObjectName& firstLevel);
    void connectLevelEvents();
    void registerGameStateFactories();
    void connectSoundEvents();
    /// Creates the inventory object of the state "PointNClick" and the menu layout manager.
    void createMenuAndInventory();
    void createGameStates();
    void showSplashScreens();
    void enterStartingLevel();
    void connectKeyEvents();
    void openMissingStringsLog();
    void setGroundMaterial();
    void loadQuests();
    void pushPlayState();
    void runMainScript();
    void loadEmotePresets();
    void connectStopWatch();
    void openMenu();
    void followCursorWithPicker();
    void closeMissingStringsLog();
    /// Takes the inventory object from the state "PointNClick" and deletes it.
    void deleteInventory();

    Koro::Application* application;
    bool relaxMode = false;
    /// Handed to the level manager, which does not own it; the module takes it back when it goes.
    std::unique_ptr<LevelLoadingPresenter> loadingPresenter;
    Koro::ObjectName startingLevel;
    Koro::ObjectName gameMode;
    bool gameRunning = false;
    std::uint32_t playTimeInSeconds = 0;
    /// The log keeps a plain pointer to its listener, so the module owns it and takes it back at shut-down.
    std::unique_ptr<Koro::PlainTextLogListener> missingStringsListener;

    // Player and levels
    /// At shut-down: hands the game camera to the level that holds it, so that it goes with that level.
    void releaseGameCamera();

    Koro::GameObject* player = nullptr;
    refs::Ptr<Koro::Object::Connection> levelAboutToChangeConnection;
    refs::Ptr<Koro::Object::Connection> levelChangedConnection;

    // Search mask and script package
    /// Opens the game's script package and sets the globals `TumoApp` and `Interface`.
    void openScriptPackage();
    void placeSearchMask(const Koro::USize& pointer);
    /// A black tile of the mask: its element name, its field and its pivot.
    struct SearchMaskTile;
    static constexpr int SearchMaskTileCount = 8;
    static const SearchMaskTile SearchMaskTiles[SearchMaskTileCount];

    /// The centre tile; null while the mask is off, and the eight black tiles around it exist exactly when it is
    /// not. The window manager owns all nine.
    Koro::GUIWindow* searchMaskWindow = nullptr;
    Koro::GUIWindow* searchMaskUpLf = nullptr;
    Koro::GUIWindow* searchMaskUp = nullptr;
    Koro::GUIWindow* searchMaskUpRi = nullptr;
    Koro::GUIWindow* searchMaskRi = nullptr;
    Koro::GUIWindow* searchMaskLoRi = nullptr;
    Koro::GUIWindow* searchMaskLo = nullptr;
    Koro::GUIWindow* searchMaskLoLf = nullptr;
    Koro::GUIWindow* searchMaskLf = nullptr;
    refs::Ptr<Koro::Object::Connection> searchMaskMouseConnection;
    std::map<Koro::ObjectName, bool> searchMaskStates;

    // Conversation speakers
    enum class Side
    {
        Left,
        Right
    };
    void createChoicePresenter();
    void deleteChoicePresenter();
    void createConversations();
    void loadConversationCameras();
    /// At shut-down: hands the camera parents to the level that holds them, so that they go with it.
    void releaseConversationCameras();
    void setSpeakerImage(Side side, const std::string& image, bool bubble);
    void fadeInSpeakerImage(Side side, float seconds);
    void fadeOutSpeakerImage(Side side, float seconds);
    void layOutSpeakers();
    SpeakerSide& speaker(Side side) { return side == Side::Left ? leftSpeaker : rightSpeaker; }
    /// The x pixel position of a side's picture inside and outside the reference area.
    float speakerInsideX(Side side) const;
    float speakerOutsideX(Side side) const;

    /// Made in start-up and deleted at shut-down; the engine's conversation presenter holds it in between.
    MultiChoicePresenter* multiChoicePresenter = nullptr;
    SpeakerSide leftSpeaker;
    SpeakerSide rightSpeaker;
};

// Resources, splash screens, layout, stop-watch, music, game states
/// The screen layout values, written only by `TumoApplicationModule::updateScreenLayout` and read by everything that
/// places a window on the reference area. They keep their values of the library's load until there is a main
/// level.
extern float g_GuiScale;
extern float g_GuiScaleX;
extern float g_GuiScaleY;
extern Koro::UVector2 g_GuiOffset;

/// The drawing layers the game gives its windows; the engine draws them in its own order of rows.
namespace DrawingLayer
{
constexpr int SideBorders = -1;
constexpr int LoadingScreen = 64;
} // namespace DrawingLayer

} // namespace Tumo
