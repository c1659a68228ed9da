#pragma once
/// The conversations' shared scene set-up: the parent objects of the close and the wide conversation cameras, which
/// the game builds from its camera descriptions at start-up and adds to the main level. The manager owns both
/// parents from the moment they are handed over: it destroys one that is replaced and both when it goes, which
/// also takes them out of their level. The runtime creates the one manager with its other managers; main thread
/// only.

#include "KoroSingleton.h"

namespace Koro
{

class GameObject;

class ConversationManager : public Singleton<ConversationManager>
{
public:
    ConversationManager();
    ConversationManager(const ConversationManager&) = delete;
    ConversationManager& operator=(const ConversationManager&) = delete;
    ~ConversationManager();

    /// Takes the object; null destroys the one held.
    void setCloseCameraParentObject(GameObject* object);
    GameObject* getCloseCameraParentObject() const { return m_closeCameraParent; }
    void setWideCameraParentObject(GameObject* object);
    GameObject* getWideCameraParentObject() const { return m_wideCameraParent; }

private:
    static void replace(GameObject*& held, GameObject* object);

    GameObject* m_closeCameraParent = nullptr;
    GameObject* m_wideCameraParent = nullptr;
};

} // namespace Koro
