#include "TumoApplicationModule.h"
#include "support/GameSession.h"

#include "KoroEventHandler.h"
#include "engine/core/EventArgs.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/Property.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Settings.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Quest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using Koro::ObjectName;
using Tumo::TumoApplicationModule;

namespace
{

class ModuleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        module.reset();
        application.reset();
    }

    void start(std::vector<std::pair<std::string, std::string>> settings = {})
    {
        fs::create_directories(root / "game");
        fs::create_directories(root / "user");
        application = std::make_unique<Koro::Application>(
            Koro::ApplicationOptions{(root / "game").string(), (root / "user").string(), std::move(settings)});
        Koro::ObjectDesc desc;
        desc.setObjectName(TumoApplicationModule::ModuleName);
        module = std::make_unique<TumoApplicationModule>(desc);
    }

    Koro::Testing::ScratchDirectory scratch;
    fs::path root = scratch.path();
    std::unique_ptr<Koro::Application> application;
    std::unique_ptr<TumoApplicationModule> module;
};

TEST_F(ModuleTest, StartsWithItsDefaultsAndAppendsItsThreeProperties)
{
    start();
    EXPECT_EQ(module->getStartingLevel(), ObjectName("last"));
    EXPECT_EQ(module->getGameMode(), ObjectName("Default"));
    EXPECT_FALSE(module->isGameRunning());
    EXPECT_EQ(module->getPlayTimeInSeconds(), 0u);
    EXPECT_FALSE(module->isRelaxMode());
    EXPECT_EQ(module->getWindowTitle(), "Tumo - QEL");
    EXPECT_EQ(module->getIconId(), ~0u);

    const std::list<Koro::Property*> base = module->Koro::ApplicationModule::getPropertyList();
    const std::list<Koro::Property*> all = module->getPropertyList();
    ASSERT_EQ(all.size(), base.size() + 3);
    std::vector<ObjectName> added;
    for (auto it = std::next(all.begin(), static_cast<long>(base.size())); it != all.end(); ++it)
        added.push_back((*it)->getName());
    EXPECT_EQ(added, (std::vector<ObjectName>{"GameMode", "StartingLevel", "SubtitlesEnabled"}));

    module->set("StartingLevel", "dock");
    module->set("GameMode", "None");
    EXPECT_EQ(module->getStartingLevel(), ObjectName("dock"));
    EXPECT_EQ(module->get("GameMode"), "None");
}

TEST_F(ModuleTest, NewGameRunsButAnswersFalse)
{
    start();
    EXPECT_FALSE(module->startNewGame());
    EXPECT_TRUE(module->isGameRunning());
}

TEST_F(ModuleTest, SubtitlesAreTheTalkersSwitch)
{
    start();
    module->setSubtitlesEnabled(false);
    EXPECT_FALSE(Koro::TalkComponent::getSubtitlesEnabled());
    EXPECT_FALSE(module->getSubtitlesEnabled());
    Koro::TalkComponent::setSubtitlesEnabled(true);
    EXPECT_TRUE(module->getSubtitlesEnabled());
}

TEST_F(ModuleTest, RelaxModeMarksTheGlobalChecklistItem)
{
    start();
    Koro::QuestManager& quests = Koro::QuestManager::getInstance();
    module->setRelaxMode(true);
    EXPECT_TRUE(module->isRelaxMode()) << "without the quest the flag is only stored";

    Koro::QuestManagerDesc desc;
    Koro::QuestDesc global;
    global.name = "Global";
    global.checklist.push_back({"RelaxModusOn", false});
    desc.getQuests().push_back(global);
    quests.initFromObjectDesc(desc);
    Koro::Quest* quest = quests.getByName("Global");
    for (const bool on : {true, false, true})
    {
        module->setRelaxMode(on);
        EXPECT_EQ(quest->isDone("RelaxModusOn"), on);
    }
}

TEST_F(ModuleTest, PreWindowSetUpBindsSettingsAndNamesTheEngineFlags)
{
    start({{"starting_level", "dock"}, {"game_mode", "None"}});
    ASSERT_TRUE(module->initPreRenderWindow(application.get()));

    EXPECT_EQ(module->getStartingLevel(), ObjectName("dock"));
    EXPECT_EQ(module->getGameMode(), ObjectName("None"));
    EXPECT_EQ(application->getRenderWindowIcon(), ~0u);
    EXPECT_FALSE(Koro::WorldGeometry::getCreateStaticActors());

    struct Case
    {
        const Koro::Property& property;
        unsigned int value;
        const char* name;
    };
    const Case cases[] = {
        {Koro::InteractionComponent::InteractionFlags, 0, "None"},
        {Koro::InteractionComponent::InteractionFlags, 64, "Inventory"},
        {Koro::PlayerActionComponent::ActionFlags, 2147483648u, "Group32"},
        {Koro::EntityComponent::EntityVisibilityFlags, 1, "GroupDefault"},
        {Koro::LightComponent::LightVisibilityFlags, 1073741824u, "Reflection"},
        {Koro::ParticleSystemComponent::ParticleSystemVisibilityFlags, 512, "GroupLightshaftDeath"},
        {Koro::Level::WorldGeometryVisibilityFlags, 2147483648u, "Refraction"},
    };
    for (const Case& c : cases)
    {
        const auto& names = c.property.getEnumeratedNameMap();
        const auto found = names.find(c.value);
        ASSERT_NE(found, names.end()) << c.name;
        EXPECT_EQ(found->second, c.name);
    }

    // Only the subtitle switch is the user's to keep; a resolved starting level must not stick.
    ASSERT_TRUE(application->getSettingsManager()->writeSettingsToFile("settings-user.ini", true, false));
    const std::string text = Koro::Testing::readTextFile(root / "user" / "settings-user.ini");
    EXPECT_NE(text.find("subtitles_enabled="), std::string::npos);
    EXPECT_EQ(text.find("starting_level"), std::string::npos);
    EXPECT_EQ(text.find("game_mode"), std::string::npos);
}

TEST_F(ModuleTest, ListensToWindowSizesWhileItLives)
{
    start();
    const auto handlerOf = [](TumoApplicationModule* m)
    { return Koro::createEventHandler(m, &TumoApplicationModule::onWindowSizeChanged); };
    TumoApplicationModule* gone = module.get();
    module.reset();
    // A connection left behind would call into freed memory at the next resize.
    EXPECT_FALSE(application->disconnect(Koro::Application::EventWindowSizeChanged, handlerOf(gone)));

    Koro::ObjectDesc desc;
    desc.setObjectName(TumoApplicationModule::ModuleName);
    module = std::make_unique<TumoApplicationModule>(desc);
    EXPECT_TRUE(application->disconnect(Koro::Application::EventWindowSizeChanged, handlerOf(module.get())));
}

} // namespace
