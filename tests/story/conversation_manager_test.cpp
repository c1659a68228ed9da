// The conversation manager owns the camera parents it is given: a replaced one goes at once, the rest with it.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObjectManager.h"
#include "engine/story/ConversationManager.h"

#include <gtest/gtest.h>

namespace
{

using Koro::GameObject;
using Koro::ObjectName;

TEST(ConversationManagerTest, ACameraParentGoesWhenReplacedAndWithTheManager)
{
    Koro::LogManager logs;
    Koro::GameObjectManager level(ObjectName("deck"));
    GameObject* first = new GameObject(ObjectName("close_cameras"));
    GameObject* second = new GameObject(ObjectName("close_cameras_too"));
    GameObject* wide = new GameObject(ObjectName("wide_cameras"));
    for (GameObject* parent : {first, second, wide})
        level.add(parent->getName(), parent);
    {
        Koro::ConversationManager conversations;
        conversations.setCloseCameraParentObject(first);
        conversations.setWideCameraParentObject(wide);
        conversations.setCloseCameraParentObject(first);
        EXPECT_TRUE(level.has(ObjectName("close_cameras"))) << "handing over the same object again keeps it";
        conversations.setCloseCameraParentObject(second);
        EXPECT_FALSE(level.has(ObjectName("close_cameras")));
        EXPECT_EQ(conversations.getCloseCameraParentObject(), second);
        EXPECT_EQ(conversations.getWideCameraParentObject(), wide);
    }
    EXPECT_FALSE(level.has(ObjectName("close_cameras_too")));
    EXPECT_FALSE(level.has(ObjectName("wide_cameras")));
}

} // namespace
