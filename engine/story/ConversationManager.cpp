#include "engine/story/ConversationManager.h"

#include "engine/core/GameObject.h"

namespace Koro
{

ConversationManager::ConversationManager() = default;

ConversationManager::~ConversationManager()
{
    replace(m_closeCameraParent, nullptr);
    replace(m_wideCameraParent, nullptr);
}

void ConversationManager::replace(GameObject*& held, GameObject* object)
{
    if (held == object)
        return;
    GameObject* old = held;
    held = object;
    Object::destroy(old);
}

void ConversationManager::setCloseCameraParentObject(GameObject* object)
{
    replace(m_closeCameraParent, object);
}

void ConversationManager::setWideCameraParentObject(GameObject* object)
{
    replace(m_wideCameraParent, object);
}

} // namespace Koro
