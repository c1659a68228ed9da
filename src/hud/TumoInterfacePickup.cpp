#include "TumoInterface.h"
#include "TumoSharedNames.h"

#include "TumoApplicationModule.h"

#include "engine/core/Coordinates.h"
#include "engine/core/GameObject.h"
#include "engine/gui/Cursor.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/LevelManager.h"

#include <OgreVector.h>

#include <iterator>
#include <string>

namespace Tumo
{

namespace
{

/// One of the two star images: its full size on the reference area and how long its fade and growth take.
struct StarBurst
{
    const char* window;
    float width;
    float height;
    float fadeSeconds;
    float growSeconds;
};

constexpr StarBurst StarBursts[] = {
    {"Tumo/Pickup/Effect1", 220.0f, 300.0f, 0.65f, 0.3f},
    {"Tumo/Pickup/Effect2", 270.0f, 198.0f, 0.8f, 0.5f},
};

const std::string StarImage = "effect_stars_a.png";
constexpr unsigned int LinearAnimation = 0;
/// The stars grow to half their full size.
constexpr float GrownPart = 0.5f;

} // namespace

void Interface::playPickupEffect(const Koro::ObjectName& name)
{
    const Koro::LevelManager* levels = Koro::LevelManager::getInstancePtr();
    Koro::GameObject* object = nullptr;
    if (name == LastInteractorAlias && getPlayerActionComponent())
        if (const refs::WeakPtr<Koro::InteractionComponent> interactor =
                playerActionComponent.get()->getLastInteractor();
            interactor.isValid())
            object = interactor.get()->getGameObject();
    if (!object && levels)
        object = levels->getGameObjectByName(name, nullptr);
    if (!object)
        return;

    // The stars mark the pointer that did the picking, wherever the object's picture lies.
    const Koro::Cursor* cursor = Koro::Cursor::getInstancePtr();
    const Koro::USize pointer = cursor ? cursor->getPosition() : Koro::USize();
    const Koro::UVector2 anchor(Koro::UDim(0.0f, static_cast<float>(pointer.absX())),
                                Koro::UDim(0.0f, static_cast<float>(pointer.absY())));

    if (!pickupEffectWindow)
    {
        Koro::GUIWindowManager& gui = Koro::GUIWindowManager::getInstance();
        pickupEffectWindow = gui.requestImageElement(Koro::ObjectName(StarBursts[0].window));
        pickupEffect2Window = gui.requestImageElement(Koro::ObjectName(StarBursts[1].window));
    }

    Koro::GUIWindow* const windows[] = {pickupEffectWindow, pickupEffect2Window};
    for (unsigned int i = 0; i < std::size(StarBursts); ++i)
    {
        const StarBurst& burst = StarBursts[i];
        Koro::GUIWindow* window = windows[i];
        window->setFrameEnabled(false);
        window->setFillEnabled(false);
        window->setImage(StarImage);
        const float fullWidth = burst.width * g_GuiScale;
        const float fullHeight = burst.height * g_GuiScale;
        window->setSize(Koro::UVector2());
        window->centrePivot();
        window->setPosition(anchor);
        window->setAlwaysOnTop(true);
        window->moveToFront();
        window->setVisible(visible);
        window->setAlpha(1.0f);
        window->animate(Koro::GUIWindow::AlphaProperty.getName(), 0.0f, burst.fadeSeconds, LinearAnimation);
        window->animate(Koro::GUIWindow::SizeProperty.getName(),
                        Ogre::Vector4(0.0f, fullWidth * GrownPart, 0.0f, fullHeight * GrownPart), burst.growSeconds,
                        LinearAnimation);
    }
}

} // namespace Tumo
