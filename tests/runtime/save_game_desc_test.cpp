// The engine's part of a saved game: the levels' kept states, the quests' values and the main level, through the
// stored form and back into a running game.

#include "KoroPtr.h"
#include "engine/core/Component.h"
#include "engine/core/Exception.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/runtime/SaveGameDesc.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/Quest.h"

#include <gtest/gtest.h>

namespace
{

using Koro::GameObject;
using Koro::Level;
using Koro::ObjectName;
using Koro::SaveGameDesc;

const ObjectName Harbour("harbour");
const ObjectName Count("Count");

class EngineSaveGame : public ::testing::Test
{
protected:
    EngineSaveGame()
    {
        Koro::registerSceneComponents(provider);
        for (const char* name : {"a", "b"})
            levels.create(ObjectName(name), Koro::LevelManager::LevelTypeName)->setLoadingFromFile(false);
        Koro::QuestManagerDesc desc;
        desc.getQuests().push_back({Harbour, {{ObjectName("DoorOpen"), false}}, {{Count, 0}}});
        quests.initFromObjectDesc(desc);
    }

    Level& level(const char* name) { return *levels.getByName(ObjectName(name), true); }
    /// An object of the level that keeps its state when the level is left.
    GameObject* keptObject(const char* levelName, const char* name)
    {
        GameObject* object = level(levelName).create(ObjectName(name), "GameObject");
        object->setSaveGameBehaviour(Koro::SaveGameBehaviour::KeepState);
        return object;
    }
    Koro::Quest& harbour() { return *quests.getByName(Harbour, true); }

    static refs::Ptr<SaveGameDesc> throughBytes(SaveGameDesc& saved)
    {
        Koro::Serializer out(Koro::Serializer::Save);
        saved.serialize(out, 1);
        Koro::Serializer in(Koro::Serializer::Load, out.takeData());
        refs::Ptr<SaveGameDesc> loaded = refs::makePtr<SaveGameDesc>();
        loaded->setGameName(saved.getGameName());
        loaded->serialize(in, 1);
        EXPECT_EQ(in.getRemaining(), 0u);
        return loaded;
    }

    Koro::LogManager logs;
    Koro::ComponentProvider provider;
    Koro::LevelManager levels;
    Koro::QuestManager quests;
};

TEST_F(EngineSaveGame, CarriesEveryLevelsStateAndTheQuestsAndEntersItsMainLevel)
{
    ASSERT_TRUE(levels.setMainLevelName("a"));
    GameObject* coin = keptObject("a", "coin");
    coin->setPosition(Ogre::Vector3(5, 0, 0));
    coin->setActive(false);
    ASSERT_TRUE(levels.setMainLevelName("b"));
    keptObject("b", "gem")->setPosition(Ogre::Vector3(3, 0, 0));
    harbour().setCustomIntVariable(Count, 4);
    harbour().setDone("DoorOpen", true);

    SaveGameDesc saved;
    saved.setGameName("Harbour_SaveGame");
    saved.initFromGameState();
    EXPECT_TRUE(level("a").getSaveGameLevelDesc().isValid()) << "saving changes nothing";
    refs::Ptr<SaveGameDesc> loaded = throughBytes(saved);
    EXPECT_EQ(loaded->getGameName(), "Harbour_SaveGame");
    EXPECT_EQ(loaded->getMainLevelName(), ObjectName("b"));
    ASSERT_EQ(loaded->getSavedLevels().size(), 2u);
    EXPECT_TRUE(loaded->findUnknownLevel().empty());

    // The game moves on, then the save is applied over it.
    levels.getMainLevel()->getByName("gem", true)->setPosition(Ogre::Vector3(9, 0, 0));
    ASSERT_TRUE(levels.setMainLevelName("a"));
    levels.getMainLevel()->getByName("coin", true)->setActive(true);
    harbour().setCustomIntVariable(Count, 1);
    ASSERT_TRUE(loaded->apply());

    EXPECT_EQ(levels.getMainLevelName(), ObjectName("b"));
    EXPECT_EQ(levels.getMainLevel()->getByName("gem", true)->getPosition(), Ogre::Vector3(3, 0, 0));
    EXPECT_EQ(harbour().getCustomIntVariable(Count), 4);
    EXPECT_TRUE(harbour().isDone("DoorOpen"));
    ASSERT_TRUE(levels.setMainLevelName("a"));
    GameObject* back = levels.getMainLevel()->getByName("coin", true);
    EXPECT_EQ(back->getPosition(), Ogre::Vector3(5, 0, 0));
    EXPECT_FALSE(back->isActive()) << "the level left for the save took the saved state, not its own";
}

TEST_F(EngineSaveGame, AnotherGamesSaveIsRefused)
{
    SaveGameDesc other;
    other.setGameName("Orchard_SaveGame");
    Koro::Serializer out(Koro::Serializer::Save);
    other.serialize(out, 1);
    SaveGameDesc ours;
    ours.setGameName("Harbour_SaveGame");
    Koro::Serializer in(Koro::Serializer::Load, out.takeData());
    EXPECT_THROW(ours.serialize(in, 1), Koro::Exception);
}

TEST_F(EngineSaveGame, NamesTheFirstLevelTheGameDoesNotHave)
{
    SaveGameDesc desc;
    EXPECT_TRUE(desc.findUnknownLevel().empty()) << "a save without a main level names none";
    desc.setMainLevelName("atlantis");
    EXPECT_EQ(desc.findUnknownLevel(), "atlantis");
    desc.setMainLevelName("a");
    desc.getSavedLevels().push_back({ObjectName("lemuria"), refs::makePtr<Koro::LevelDesc>()});
    EXPECT_EQ(desc.findUnknownLevel(), "lemuria");
}

} // namespace
