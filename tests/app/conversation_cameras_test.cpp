// The start-up's last scene steps: the parents of the conversation cameras, built from their descriptions and handed
// to the conversation manager, and the object picker following the cursor.

#include "app/GameDirectory.h"

#include "engine/core/GameObject.h"
#include "engine/runtime/Task.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/ObjectPickerTask.h"
#include "engine/story/ConversationManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Koro::ObjectName;
using Tumo::Testing::GameDirectory;

class ConversationCamerasTest : public Koro::Testing::GameFixture
{
};

TEST_F(ConversationCamerasTest, TheCameraParentsStandInTheMainLevelAndThePickerFollowsTheCursor)
{
    GameDirectory directory({"deck"});
    // Only the close cameras are described: the wide ones are left out without a word.
    Koro::Testing::writeTextFile(directory.path() / "close_cameras.description.xml",
                                 "<GameObject name=\"close_cameras\"><GameObject name=\"close_left\"/></GameObject>");
    boot(directory.options({{"game_mode", "None"}}));

    const Koro::ConversationManager& conversations = Koro::ConversationManager::getInstance();
    Koro::GameObject* close = conversations.getCloseCameraParentObject();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getName(), ObjectName("close_cameras"));
    EXPECT_EQ(Koro::LevelManager::getInstance().getMainLevel()->getByName(ObjectName("close_cameras"), false), close);
    EXPECT_FALSE(close->isOwnedByManager());
    EXPECT_EQ(conversations.getWideCameraParentObject(), nullptr);
    EXPECT_FALSE(game().logContains("wide_cameras"));

    auto* picker = dynamic_cast<Koro::ObjectPickerTask*>(
        Koro::TaskManager::getInstance().getByName(Koro::ObjectPickerTask::TaskName, false));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->getUseCursorPosition());
}

} // namespace
