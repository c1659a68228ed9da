// The options screen: its steps from tables, and a player's changes kept for the next start.

#include "MenuTesting.h"

#include "menu/TumoMenuOptionsLayout.h"

#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/sound/SoundManagerOAL.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using MenuTesting::choose;
using MenuTesting::menus;
using MenuTesting::SettleSeconds;
using Options = Tumo::MenuOptionsLayout;

TEST(OptionSteps, VolumesStepByATenthWithinZeroAndOne)
{
    struct Case
    {
        const char* volume;
        bool up;
        float expected;
    };
    const Case cases[] = {
        {"0.95", true, 1.0f}, {"1", true, 1.0f}, {"0", false, 0.0f}, {"0.25", false, 0.15f}, {"0.5", true, 0.6f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(std::stof(Options::stepVolume(c.volume, c.up)), c.expected, 1e-6f) << c.volume;
}

TEST(OptionSteps, WindowSizesStepRoundTheSupportedList)
{
    const std::vector<std::string> sizes = {"A", "B", "C"};
    struct Case
    {
        const char* current;
        bool forward;
        const char* expected;
    };
    const Case cases[] = {
        {"A", true, "B"}, {"C", true, "A"}, {"A", false, "C"}, {"B", false, "A"}, {"X", true, "A"}, {"X", false, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Options::stepWindowSize(sizes, c.current, c.forward), c.expected) << c.current << c.forward;
    // Without supported sizes the size stays.
    EXPECT_EQ(Options::stepWindowSize({}, "800x600", true), "800x600");
    EXPECT_EQ(Options::stepWindowSize({}, "800x600", false), "800x600");
}

TEST(OptionSteps, ValueListsWrapRound)
{
    const std::vector<Options::OptionValue> list = {{"ID_A", "a"}, {"ID_B", "b"}, {"ID_C", "c"}};
    EXPECT_EQ(Options::nextValue(list, "a").value, "b");
    EXPECT_EQ(Options::nextValue(list, "c").value, "a");
    EXPECT_EQ(Options::nextValue(list, "x").value, "a");
    EXPECT_EQ(Options::previousValue(list, "a").value, "c");
    EXPECT_EQ(Options::previousValue(list, "b").value, "a");
    EXPECT_EQ(Options::previousValue(list, "x").value, "c");
}

class OptionsTest : public Koro::Testing::GameFixture
{
protected:
    void openOptions()
    {
        game().advance(SettleSeconds);
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuStart");
        choose(game(), "iOptions");
        ASSERT_EQ(menus().getCurrentMenuName(), "MenuOptions");
    }

    std::string shown(const char* element) { return game().element(element)->getText(); }

    static Koro::SettingsManager& settings() { return *Koro::Application::getInstance().getSettingsManager(); }
};

TEST_F(OptionsTest, ClicksStepTheValuesAndBackDropsThem)
{
    boot(MenuTesting::titleOptions());
    // Applied once unchanged, the options are in the file, where a stepped volume that reached it would show.
    const std::filesystem::path file = game().userDirectory() / "settings-user.ini";
    openOptions();
    choose(game(), "iApply");
    ASSERT_TRUE(std::filesystem::exists(file));
    const std::string applied = Koro::Testing::readTextFile(file);
    for (const char* line : {"music_volume=1\n", "effect_volume=1\n"})
        ASSERT_NE(applied.find(line), std::string::npos) << applied;

    openOptions();
    EXPECT_EQ(shown("iMusicVolume"), "100%");
    EXPECT_EQ(shown("iWindowedMode"), "On");
    EXPECT_EQ(shown("iResolution"), "1280x960");

    MenuTesting::clickElement(game(), "iMusicVolume", Koro::MouseEventArgs::Right);
    MenuTesting::clickElement(game(), "iSoundVolume", Koro::MouseEventArgs::Right);
    MenuTesting::clickElement(game(), "iSoundVolume", Koro::MouseEventArgs::Right);
    EXPECT_EQ(shown("iMusicVolume"), "90%");
    EXPECT_EQ(shown("iSoundVolume"), "80%");
    // The volumes take effect at once, so that the player hears them.
    EXPECT_NEAR(Koro::SoundManagerOAL::getInstance().getMusicVolume(), 0.9f, 1e-5f);
    MenuTesting::clickElement(game(), "iWindowedMode");
    EXPECT_EQ(shown("iWindowedMode"), "Off");
    EXPECT_EQ(settings().get("fullscreen"), "true");
    // A right click on the buttons only refreshes the texts.
    MenuTesting::clickElement(game(), "iBack", Koro::MouseEventArgs::Right);
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuOptions");

    choose(game(), "iBack");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    // What waits for Apply is dropped; the volumes took effect as they were stepped, but none goes to the file.
    EXPECT_EQ(settings().get("fullscreen"), "false");
    EXPECT_EQ(Koro::Testing::readTextFile(file), applied);
}

TEST_F(OptionsTest, AppliedChangesAreKeptForTheNextStart)
{
    Koro::Testing::ScratchDirectory user;
    Koro::Testing::GameOptions options = MenuTesting::titleOptions();
    options.userDirectory = user.path();
    boot(options);
    openOptions();
    MenuTesting::clickElement(game(), "iMusicVolume", Koro::MouseEventArgs::Right);
    MenuTesting::clickElement(game(), "iSoundVolume", Koro::MouseEventArgs::Right);
    MenuTesting::clickElement(game(), "iResolution");
    MenuTesting::clickElement(game(), "iWindowedMode");
    const std::string size = shown("iResolution");
    choose(game(), "iApply");
    if (menus().getCurrentMenuName() == "MenuRestartInfo")
        choose(game(), "iGameRestartInfoOk");
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
    game().quit();
    TearDown();

    options.windowSizeOnCommandLine = false;
    boot(options);
    game().advance(SettleSeconds);
    EXPECT_NEAR(Koro::SoundManagerOAL::getInstance().getMusicVolume(), 0.9f, 1e-5f);
    EXPECT_NEAR(Koro::SoundManagerOAL::getInstance().getEffectVolume(), 0.9f, 1e-5f);
    EXPECT_EQ(settings().get("window_size"), size);
    EXPECT_EQ(settings().get("fullscreen"), "true");
    EXPECT_TRUE(Koro::Application::getInstance().isFullscreen());
}

TEST_F(OptionsTest, ASettingsFileThatCannotBeWrittenIsLogged)
{
    boot(MenuTesting::titleOptions());
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directories(game().userDirectory() / "settings-user.ini" / "in-the-way");
    openOptions();
    choose(game(), "iApply");
    EXPECT_TRUE(game().logContains("The options could not be stored in 'settings-user.ini'"));
    EXPECT_EQ(menus().getCurrentMenuName(), "MenuStart");
}

} // namespace
