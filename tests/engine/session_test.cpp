// The engine as one application, driven through the fixture with a small game of the test's own: levels with their
// own pictures, objects that react to clicks, input during a level change, settings and the window's close button.

#include "support/GameFixture.h"
#include "support/Pictures.h"

#include "KoroComponentFactory.h"
#include "KoroEventHandler.h"
#include "KoroProperty.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCodes.h"
#include "engine/platform/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/ApplicationModule.h"
#include "engine/runtime/Plugin.h"
#include "engine/runtime/Settings.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"
#include "engine/sound/SoundManagerOAL.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using namespace Koro;
using namespace Koro::Testing;

std::vector<std::string> g_journal;

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

/// A tenth of a second of a square wave as a 16-bit mono WAV file.
std::string toneWav()
{
    constexpr std::uint32_t Rate = 8000;
    constexpr std::uint32_t Samples = Rate / 10;
    constexpr std::uint32_t BytesPerSample = 2;
    constexpr std::uint32_t FormatChunkSize = 16;
    constexpr std::uint32_t PcmFormat = 1;
    constexpr std::uint32_t HalfPeriod = 8;
    constexpr std::uint32_t Loud = 0x3000;
    std::string data;
    for (std::uint32_t i = 0; i < Samples; ++i)
        appendLittleEndian(data, (i / HalfPeriod) % 2 ? Loud : 0x10000 - Loud, BytesPerSample);
    std::string wav = "RIFF";
    appendLittleEndian(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, FormatChunkSize, 4);
    appendLittleEndian(wav, PcmFormat, 2);
    appendLittleEndian(wav, 1, 2);
    appendLittleEndian(wav, Rate, 4);
    appendLittleEndian(wav, Rate * BytesPerSample, 4);
    appendLittleEndian(wav, BytesPerSample, 2);
    appendLittleEndian(wav, BytesPerSample * 8, 2);
    wav += "data";
    appendLittleEndian(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

/// Leaves its level for the one it names when the mouse is clicked, and takes the level it left down with it.
class LeaveOnClick : public Component
{
public:
    static ObjectName getComponentTypeName() { return "LeaveOnClick"; }
    static unsigned int getComponentTypeID() { return 200; }
    static GenericPropertyConstRef<LeaveOnClick, ObjectName> TargetProperty;

    explicit LeaveOnClick(const ComponentDesc& desc) : Component(desc) { initFromObjectDesc(desc); }

    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Component::getPropertyList();
        list.push_back(&TargetProperty);
        return list;
    }
    void initialize() override
    {
        m_clicked = connectHandler(InputSystem::getInstance(), InputSystem::EventMouseClicked, this,
                                   &LeaveOnClick::onClicked, 0, true);
    }
    void deinitialize() override { m_clicked = refs::null; }

    const ObjectName& getTarget() const { return m_target; }
    void setTarget(const ObjectName& target) { m_target = target; }

private:
    bool onClicked(const EventArgs&)
    {
        GameObject* owner = getGameObject();
        LevelManager& levels = LevelManager::getInstance();
        const ObjectName left = levels.getMainLevelName();
        levels.setMainLevelName(m_target);
        levels.destroy(left, false);
        // Both this component and its owner have gone; their memory must stay until the frame is over.
        ++m_clicks;
        g_journal.push_back(owner->getNameAsString() + " left " + left.toString() + " after " +
                            std::to_string(m_clicks) + " click");
        return false;
    }

    ObjectName m_target;
    int m_clicks = 0;
    refs::Ptr<Object::Connection> m_clicked;
};

constexpr unsigned int ReadWrite = 3;
GenericPropertyConstRef<LeaveOnClick, ObjectName> LeaveOnClick::TargetProperty("m_Target", &LeaveOnClick::setTarget,
                                                                               &LeaveOnClick::getTarget, "General",
                                                                               "Editbox", 0.0f, 0.0f, ReadWrite);

/// Builds the levels it is given and counts how often each level's resources are set up.
class LevelsModule : public ApplicationModule
{
public:
    explicit LevelsModule(std::vector<std::string> levels) : ApplicationModule(namedDesc()), m_levels(levels) {}

    bool onSetupLevelResources(const std::string& level) override
    {
        ++setUps[level];
        return ApplicationModule::onSetupLevelResources(level);
    }
    bool initPostRenderWindow(Ogre::RenderWindow*) override
    {
        ComponentProvider::getInstance().registerFactory(new ComponentFactory<LeaveOnClick>);
        for (const std::string& level : m_levels)
            LevelManager::getInstance().create(ObjectName(level), LevelManager::LevelTypeName);
        return m_levels.empty() || LevelManager::getInstance().setMainLevelName(ObjectName(m_levels.front()));
    }

    std::map<std::string, int> setUps;

private:
    static ObjectDesc namedDesc()
    {
        ObjectDesc desc;
        desc.setObjectName("Levels");
        return desc;
    }

    std::vector<std::string> m_levels;
};

class LevelsPlugin : public Plugin
{
public:
    explicit LevelsPlugin(std::vector<std::string> levels) : m_levels(std::move(levels)) {}

    const std::string& getName() const override
    {
        static const std::string name = "Levels";
        return name;
    }
    void install() override
    {
        module = std::make_unique<LevelsModule>(m_levels);
        Application::getInstance().addApplicationModule(module.get());
    }
    void uninstall() override
    {
        Application::getInstance().removeApplicationModule(module->getName());
        module.reset();
    }

    std::unique_ptr<LevelsModule> module;

private:
    std::vector<std::string> m_levels;
};

struct Counter
{
    bool count(const EventArgs&)
    {
        ++heard;
        return false;
    }
    int heard = 0;
};

struct Positions
{
    bool note(const EventArgs& args)
    {
        const USize& position = static_cast<const MouseEventArgs&>(args).getPosition();
        seen.emplace_back(position.x.pixels, position.y.pixels);
        return false;
    }
    std::vector<std::pair<float, float>> seen;
};

class SessionTest : public GameFixture
{
protected:
    SessionTest() { writeTextFile(gameFolder() / "resources.cfg", "[General]\nFileSystem=media\n"); }

    fs::path gameFolder() const { return scratch.path() / "game"; }
    fs::path levelFolder(const std::string& level) const { return gameFolder() / "media" / "levels" / level; }
    void writeLevel(const std::string& level, const std::string& objects = "") const
    {
        writeTextFile(levelFolder(level) / (level + ".level.xml"),
                      "<Level name=\"" + level + "\">" + objects + "</Level>");
    }

    GameSession& bootLevels(std::vector<std::string> levels)
    {
        plugin = std::make_unique<LevelsPlugin>(std::move(levels));
        GameOptions options;
        options.gameDirectory = gameFolder();
        options.install = [this](Application& application) { application.installPlugin(plugin.get()); };
        return boot(std::move(options));
    }

    LevelsModule& module() const { return *plugin->module; }

    ScratchDirectory scratch;
    std::unique_ptr<LevelsPlugin> plugin;
};

TEST_F(SessionTest, ALevelsPictureLoadsAndShowsWithItsFilesPixels)
{
    // Wider than the atlas takes, so that the picture keeps a texture of its own too.
    const PixelBuffer picture = patternPicture(300, 20);
    writeLevel("gallery");
    writeLevel("hall");
    writeTextFile(levelFolder("gallery") / "wall.png", encodePng(picture));
    GameSession& session = bootLevels({"hall", "gallery"});
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    EXPECT_FALSE(groups.resourceExistsInAnyGroup("wall.png"));

    LevelManager& levels = LevelManager::getInstance();
    for (const char* level : {"gallery", "hall", "gallery"})
        ASSERT_TRUE(levels.setMainLevelName(ObjectName(level))) << level;
    EXPECT_EQ(module().setUps, (std::map<std::string, int>{{"gallery", 1}, {"hall", 1}}));
    EXPECT_TRUE(groups.resourceExists("gallery", "wall.png"));

    GUIWindow* wall = session.application().getGUIWindowManager()->requestImageElement("wall");
    wall->setImage("wall.png");
    wall->setPixelPosition({10.0f, 30.0f});
    wall->setSize(UVector2({0.0f, 300.0f}, {0.0f, 20.0f}));
    session.advance(0.0f);

    const Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().getByName(
        "wall.png", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    ASSERT_TRUE(texture);
    PixelBuffer locked;
    locked.resize(picture.width, picture.height);
    const Ogre::HardwarePixelBufferSharedPtr buffer = texture->getBuffer();
    const Ogre::PixelBox& box =
        buffer->lock(Ogre::Box(0, 0, picture.width, picture.height), Ogre::HardwareBuffer::HBL_READ_ONLY);
    Ogre::PixelUtil::bulkPixelConversion(
        box, Ogre::PixelBox(picture.width, picture.height, 1, Ogre::PF_BYTE_RGBA, locked.rgba.data()));
    buffer->unlock();
    EXPECT_EQ(locked.rgba, picture.rgba);

    for (const auto& [x, y] : {std::pair{0u, 0u}, {299u, 0u}, {0u, 19u}, {150u, 10u}, {299u, 19u}})
        EXPECT_EQ(session.pixel(static_cast<int>(10 + x), static_cast<int>(30 + y)), picture.pixel(x, y))
            << x << "," << y;
}

TEST_F(SessionTest, AClickOnALevelsObjectMayLeaveAndFreeThatLevel)
{
    writeLevel("harbour", "<GameObject name=\"crate\"><Component type=\"LeaveOnClick\"><Properties>"
                          "<Property name=\"m_Target\" value=\"tavern\"/></Properties></Component></GameObject>");
    writeLevel("tavern");
    GameSession& session = bootLevels({"harbour", "tavern"});
    LevelManager& levels = LevelManager::getInstance();
    ASSERT_NE(levels.getGameObjectByName("crate"), nullptr);

    session.click(100, 100);
    session.click(100, 100);

    EXPECT_EQ(g_journal, (std::vector<std::string>{"crate left harbour after 1 click"}));
    EXPECT_EQ(levels.getMainLevelName(), "tavern");
    EXPECT_EQ(levels.getByName(ObjectName("harbour"), false), nullptr);
    EXPECT_EQ(levels.getGameObjectByName("crate"), nullptr);
}

TEST_F(SessionTest, KeysAndButtonsAreDroppedWhileTheLevelChanges)
{
    writeLevel("map");
    writeLevel("dock");
    GameSession& session = bootLevels({"map", "dock"});
    Counter keys, clicks;
    Positions moves;
    InputSystem& input = InputSystem::getInstance();
    const auto keyConnection = connectHandler(input, InputSystem::EventKeyPressed, &keys, &Counter::count, 0, true);
    const auto clickConnection =
        connectHandler(input, InputSystem::EventMouseClicked, &clicks, &Counter::count, 0, true);
    const auto moveConnection = connectHandler(input, InputSystem::EventMouseMoved, &moves, &Positions::note, 0, true);

    // As a loading screen does: frames run while the level changes, and the player goes on pressing.
    struct LoadingScreen
    {
        bool onAboutToChange(const EventArgs&)
        {
            session->pressKey(KeyCode::Escape);
            session->click(40, 50);
            return false;
        }
        GameSession* session;
    } loading{&session};
    const auto changeConnection = connectHandler(LevelManager::getInstance(), LevelManager::EventMainLevelAboutToChange,
                                                 &loading, &LoadingScreen::onAboutToChange, 0, true);
    ASSERT_TRUE(LevelManager::getInstance().setMainLevelName(ObjectName("dock")));
    EXPECT_EQ(keys.heard, 0);
    EXPECT_EQ(clicks.heard, 0);
    // Moves go on: the pointer is where the player left it.
    ASSERT_FALSE(moves.seen.empty());
    EXPECT_EQ(moves.seen.back(), (std::pair{40.0f, 50.0f}));

    session.pressKey(KeyCode::Escape);
    session.click(40, 50);
    EXPECT_EQ(keys.heard, 1);
    EXPECT_EQ(clicks.heard, 1);
}

TEST_F(SessionTest, VolumeSettingsActOnTheSoundAtOnce)
{
    bootLevels({});
    SettingsManager& settings = *Application::getInstance().getSettingsManager();
    SoundManagerOAL& sound = SoundManagerOAL::getInstance();

    settings.set("effect_volume", "0.5", true);
    settings.set("music_volume", "0.25", true);
    EXPECT_FLOAT_EQ(sound.getEffectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(sound.getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.getAmbientVolume(), 0.25f);

    settings.set("music_volume", "loud", true);
    settings.set("effect_volume", "2", true);
    EXPECT_FLOAT_EQ(sound.getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(sound.getEffectVolume(), 0.5f);
}

TEST_F(SessionTest, SoundsAreFoundInTheMediaSharedOnesFirst)
{
    const fs::path sounds = gameFolder() / "media" / "sounds";
    for (const char* file : {"dock/chime.wav", "Shared/chime.wav", "dock/waves.wav"})
        writeTextFile(sounds / file, toneWav());
    bootLevels({});
    SoundManagerOAL& sound = SoundManagerOAL::getInstance();
    constexpr unsigned int Priority = 85;

    EXPECT_TRUE(sound.playMusic("chime", Priority, false, false, false));
    EXPECT_EQ(sound.getCurrentMusicName(), "Shared/chime");
    EXPECT_TRUE(sound.playAmbient("waves", Priority, false, false, false));
    EXPECT_EQ(sound.getCurrentAmbientName(), "dock/waves");
    EXPECT_TRUE(sound.playMusic("dock/chime", Priority, false, false, false));
    EXPECT_EQ(sound.getCurrentMusicName(), "dock/chime");
    EXPECT_FALSE(sound.play("nowhere"));
}

TEST_F(SessionTest, ThePointerAndKeysOfTheScreenDoNotReachTheSession)
{
    ASSERT_EQ(std::system("command -v xdotool >/dev/null"), 0) << "xdotool is missing: the package list installs it";
    writeLevel("map");
    GameSession& session = bootLevels({"map"});
    Counter keys, presses;
    Positions moves;
    InputSystem& input = InputSystem::getInstance();
    const auto keyConnection = connectHandler(input, InputSystem::EventKeyPressed, &keys, &Counter::count, 0, true);
    const auto pressConnection =
        connectHandler(input, InputSystem::EventMousePressed, &presses, &Counter::count, 0, true);
    const auto moveConnection = connectHandler(input, InputSystem::EventMouseMoved, &moves, &Positions::note, 0, true);
    session.move(100, 120);

    // Other tests move the shared screen's pointer at any moment; here it is done on purpose, over this window.
    const std::string window = std::to_string(session.application().getWindow()->getNativeHandle());
    const std::string gesture = "xdotool mousemove --window " + window + " 30 40 click --window " + window +
                                " 1 mousemove --window " + window + " 300 200 key --window " + window + " a";
    ASSERT_EQ(std::system(gesture.c_str()), 0);
    // The window system takes a moment to deliver what it has: frames run in real time meanwhile.
    constexpr int Frames = 50;
    constexpr std::chrono::milliseconds Pause{10};
    for (int frame = 0; frame < Frames; ++frame)
    {
        session.advance(0.0f);
        std::this_thread::sleep_for(Pause);
    }
    EXPECT_EQ(moves.seen, (std::vector<std::pair<float, float>>{{100.0f, 120.0f}}));
    EXPECT_EQ(presses.heard, 0);
    EXPECT_EQ(keys.heard, 0);

    session.click(50, 60);
    session.pressKey(KeyCode::Escape);
    EXPECT_EQ(presses.heard, 1);
    EXPECT_EQ(keys.heard, 1);
    ASSERT_FALSE(moves.seen.empty());
    EXPECT_EQ(moves.seen.back(), (std::pair{50.0f, 60.0f}));
}

TEST_F(SessionTest, TheWindowsCloseButtonEndsTheGame)
{
    GameSession& session = bootLevels({});
    ASSERT_TRUE(session.isRunning());
    session.closeWindow();
    EXPECT_FALSE(session.isRunning());
    EXPECT_TRUE(session.logContains("INFO The window was closed"));
}

} // namespace
