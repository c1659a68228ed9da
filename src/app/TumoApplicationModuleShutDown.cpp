// The main loop and the end: the script hooks around the engine's task loop, and the release of what start-up made.

#include "TumoApplicationModule.h"
#include "menu/TumoMenuLayoutManager.h"

#include "hud/TumoGUIInventory.h"

#include "engine/core/Exception.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/PointNClickGameState.h"
#include "engine/runtime/Task.h"
#include "engine/story/StringTable.h"

#include <OgreSceneManager.h>
#include <OgreShadowCameraSetup.h>

namespace Tumo
{

namespace
{
const char* const PreRunLine = "preRun()";
const char* const PostRunLine = "postRun()";
} // namespace

void TumoApplicationModule::run()
{
    preRun();
    Koro::TaskManager::getInstance().startUpdatingTasks();
    postRun();
}

// The main script defines both functions; the application runs the line only when it has an interpreter, and the
// interpreter skips a function the script lacks.
void TumoApplicationModule::preRun()
{
    application->executeScriptLine(PreRunLine);
}

void TumoApplicationModule::postRun()
{
    application->executeScriptLine(PostRunLine);
}

void TumoApplicationModule::tickOneFrame(float seconds)
{
    Koro::ApplicationModule::tickOneFrame(seconds);
}

bool TumoApplicationModule::shutdown()
{
    closeMissingStringsLog();
    deleteChoicePresenter();
    releaseGameCamera();
    releaseConversationCameras();
    try
    {
        if (Ogre::SceneManager* scene = application->getSceneManager())
            scene->setShadowCameraSetup(Ogre::ShadowCameraSetupPtr());
        if (!levelAboutToChangeConnection.isNull())
        {
            levelAboutToChangeConnection->disconnect();
            levelAboutToChangeConnection = refs::null;
        }
        if (!levelChangedConnection.isNull())
        {
            levelChangedConnection->disconnect();
            levelChangedConnection = refs::null;
        }
    }
    catch (const Koro::Exception& e)
    {
        KORO_LOG_ERROR(e.getFullDescription());
        return false;
    }
    delete MenuLayoutManager::getInstancePtr();
    deleteInventory();
    return true;
}

void TumoApplicationModule::deleteInventory()
{
    GUIInventory* inventory = GUIInventory::getInstancePtr();
    if (!inventory)
        return;
    // The point-and-click state outlives the module's end and must not call an inventory that is gone.
    if (Koro::GameStateManager* states = Koro::GameStateManager::getInstancePtr())
        if (auto* pointNClick = dynamic_cast<Koro::PointNClickGameState*>(
                states->getByName(Koro::PointNClickGameState::TypeName, false)))
            if (pointNClick->getInventory() == inventory)
                pointNClick->setInventory(nullptr);
    delete inventory;
}

void TumoApplicationModule::closeMissingStringsLog()
{
    if (Koro::LogManager* logs = Koro::LogManager::getInstancePtr())
        logs->destroyLog(Koro::StringTable::MissingStringsLogName);
    // The log that told the listener is gone, so the listener can go too.
    missingStringsListener.reset();
}

} // namespace Tumo
