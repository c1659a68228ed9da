// Conversations: the choice presenter's life, the conversations and their cameras read at start-up, and the two
// speaker pictures that slide in and out at the sides of the reference area.

#include "TumoApplicationModule.h"
#include "hud/TumoMultiChoicePresenter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceLoader.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/runtime/Application.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/Conversation.h"
#include "engine/story/Cutscene.h"

#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>
#include <OgreVector.h>

namespace Tumo
{

namespace
{

constexpr float ReferenceWidth = TumoApplicationModule::ScreenLayout::ReferenceWidth;
constexpr float ReferenceHeight = TumoApplicationModule::ScreenLayout::ReferenceHeight;
/// A bottom-aligned picture ends on this line of the reference area, above the heads-up display's bar.
constexpr float SpeakerBottomLine = 792.0f;
constexpr int SpeakerLayer = 49;
const Koro::ObjectName LeftSpeakerWindowName("Tumo/SpeakerImage/Left");
const Koro::ObjectName RightSpeakerWindowName("Tumo/SpeakerImage/Right");
const Koro::ObjectName PositionProperty("PositionAsVector4");
/// The animation modes of the slides: in slows down at its end, out speeds up from its start.
constexpr unsigned int SlideInMode = 3;
constexpr unsigned int SlideOutMode = 2;

/// The conversation cameras' descriptions and where the conversation manager takes each parent.
struct CameraSet
{
    const char* name;
    void (Koro::ConversationManager::*hand)(Koro::GameObject*);
    Koro::GameObject* (Koro::ConversationManager::*get)() const;
};
const CameraSet CameraSets[] = {
    {"close_cameras", &Koro::ConversationManager::setCloseCameraParentObject,
     &Koro::ConversationManager::getCloseCameraParentObject},
    {"wide_cameras", &Koro::ConversationManager::setWideCameraParentObject,
     &Koro::ConversationManager::getWideCameraParentObject},
};
const char* const BinSuffix = ".bin";
const char* const DescriptionSuffix = ".description.xml";

} // namespace

void TumoApplicationModule::createChoicePresenter()
{
    multiChoicePresenter = new MultiChoicePresenter;
    Koro::ConversationPresenter::setConversationMultiChoicePresenter(multiChoicePresenter);
}

void TumoApplicationModule::deleteChoicePresenter()
{
    delete multiChoicePresenter;
    multiChoicePresenter = nullptr;
    Koro::ConversationPresenter::setConversationMultiChoicePresenter(nullptr);
}

void TumoApplicationModule::createConversations()
{
    Koro::ConversationManager::getInstance().createAll(application->getLoadFromBinaryFiles(), false);
    Koro::CutsceneManager::getInstance().createAll(application->getLoadFromBinaryFiles(), false);
}

void TumoApplicationModule::loadConversationCameras()
{
    const bool binary = application->getLoadFromBinaryFiles();
    for (const CameraSet& set : CameraSets)
    {
        std::string file = set.name;
        file.append(binary ? BinSuffix : DescriptionSuffix);
        // A game without conversation cameras has no such file, which is no error.
        if (!Koro::ResourceLoader::getDefault()->exists(file))
            continue;
        Koro::GameObjectDesc desc{Koro::ObjectName::EMPTY};
        if (!(binary ? desc.initFromBinFile(file) : desc.initFromXmlFile(file)))
            continue;
        Koro::Level* level = Koro::LevelManager::getInstance().getMainLevel();
        if (!level)
            continue;
        auto* cameras = new Koro::GameObject(desc);
        cameras->setOwnedByManager(false);
        level->add(cameras->getName(), cameras);
        // The level refuses a name it holds already, and would then neither keep nor free the object.
        if (!cameras->getName().isValid() || level->getByName(cameras->getName(), false) != cameras)
        {
            KORO_LOG_WARNING("The conversation cameras of '" + file + "' are not used: the main level has an " +
                             "object named '" + cameras->getNameAsString() + "' already, or they have no name");
            Koro::Object::destroy(cameras);
            continue;
        }
        (Koro::ConversationManager::getInstance().*set.hand)(cameras);
    }
}

void TumoApplicationModule::releaseConversationCameras()
{
    Koro::ConversationManager* manager = Koro::ConversationManager::getInstancePtr();
    if (!manager)
        return;
    for (const CameraSet& set : CameraSets)
    {
        // Kept through level changes while the game runs, they go with the level that holds them at the end.
        if (Koro::GameObject* cameras = (manager->*set.get)())
            cameras->setOwnedByManager(true);
        (manager->*set.hand)(nullptr);
    }
}

// --- Speaker pictures -----------------------------------------------------------------------------------------------

float TumoApplicationModule::speakerInsideX(Side side) const
{
    const SpeakerSide& picture = side == Side::Left ? leftSpeaker : rightSpeaker;
    return side == Side::Left ? g_GuiOffset.x.pixels
                              : g_GuiOffset.x.pixels + (ReferenceWidth - picture.width) * g_GuiScale;
}

float TumoApplicationModule::speakerOutsideX(Side side) const
{
    const SpeakerSide& picture = side == Side::Left ? leftSpeaker : rightSpeaker;
    return side == Side::Left ? g_GuiOffset.x.pixels - picture.width * g_GuiScale
                              : g_GuiOffset.x.pixels + ReferenceWidth * g_GuiScale;
}

void TumoApplicationModule::setSpeakerImage(Side side, const std::string& image, bool bubble)
{
    SpeakerSide& picture = speaker(side);
    if (!picture.window)
    {
        picture.window = application->getGUIWindowManager()->requestImageElement(
            side == Side::Left ? LeftSpeakerWindowName : RightSpeakerWindowName);
        picture.window->setFillEnabled(false);
        picture.window->setFrameEnabled(false);
        picture.window->setAlwaysOnTop(false);
        picture.window->setLayer(SpeakerLayer);
    }
    picture.window->setImage(image);
    picture.imageName = image;
    Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr();
    const Ogre::TexturePtr texture =
        textures && !image.empty() ? textures->getByName(image, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME)
                                   : Ogre::TexturePtr();
    if (texture)
    {
        picture.width = static_cast<float>(texture->getSrcWidth());
        picture.height = static_cast<float>(texture->getSrcHeight());
    }
    updateScreenLayout();
    if (bubble)
        setNextBubbleIsLeft(side == Side::Left);
}

void TumoApplicationModule::fadeInSpeakerImage(Side side, float seconds)
{
    SpeakerSide& picture = speaker(side);
    if (picture.slidIn || !picture.window)
        return;
    const float y = g_GuiOffset.y.pixels + picture.offsetY;
    picture.window->setPosition(Koro::UVector2({0.0f, speakerOutsideX(side)}, {0.0f, y}));
    picture.window->setAlwaysOnTop(false);
    picture.window->setVisible(true);
    picture.window->animate(PositionProperty, Ogre::Vector4(0.0f, speakerInsideX(side), 0.0f, y), seconds, SlideInMode);
    picture.window->moveToFront();
    picture.slidIn = true;
}

void TumoApplicationModule::fadeOutSpeakerImage(Side side, float seconds)
{
    SpeakerSide& picture = speaker(side);
    if (!picture.slidIn)
        return;
    // It stays visible beyond the edge, where the side borders cover it in a wide window.
    const float y = g_GuiOffset.y.pixels + picture.offsetY;
    picture.window->animate(PositionProperty, Ogre::Vector4(0.0f, speakerOutsideX(side), 0.0f, y), seconds,
                            SlideOutMode);
    picture.slidIn = false;
}

void TumoApplicationModule::layOutSpeakers()
{
    // The height factor is the window's over the reference area's, not the uniform scale.
    const float heightFactor = static_cast<float>(application->getWindowSize().height) / ReferenceHeight;
    for (Side side : {Side::Left, Side::Right})
    {
        SpeakerSide& picture = speaker(side);
        if (!picture.window)
            continue;
        const Koro::UVector2 size({0.0f, picture.width * g_GuiScale}, {0.0f, picture.height * g_GuiScale});
        float y = g_GuiOffset.y.pixels;
        if (!picture.alignmentTop)
        {
            picture.offsetY = (SpeakerBottomLine - picture.height) * heightFactor;
            y += picture.offsetY;
        }
        const float x = picture.slidIn ? speakerInsideX(side) : speakerOutsideX(side);
        picture.window->setPosition(Koro::UVector2({0.0f, x}, {0.0f, y}));
        picture.window->setSize(size);
    }
}

void TumoApplicationModule::setLeftSpeakerImage(const std::string& image, bool bubble)
{
    setSpeakerImage(Side::Left, image, bubble);
}

void TumoApplicationModule::setRightSpeakerImage(const std::string& image, bool bubble)
{
    setSpeakerImage(Side::Right, image, bubble);
}

void TumoApplicationModule::fadeInLeftSpeakerImage(float seconds)
{
    fadeInSpeakerImage(Side::Left, seconds);
}

void TumoApplicationModule::fadeInRightSpeakerImage(float seconds)
{
    fadeInSpeakerImage(Side::Right, seconds);
}

void TumoApplicationModule::fadeOutLeftSpeakerImage(float seconds)
{
    fadeOutSpeakerImage(Side::Left, seconds);
}

void TumoApplicationModule::fadeOutRightSpeakerImage(float seconds)
{
    fadeOutSpeakerImage(Side::Right, seconds);
}

// --- Bubbles --------------------------------------------------------------------------------------------------------

void TumoApplicationModule::setNextBubbleIsLeft(bool left)
{
    if (MultiChoicePresenter* presenter = MultiChoicePresenter::getInstancePtr())
        presenter->setNextBubbleIsLeft(left);
}

void TumoApplicationModule::setNextBubbleIsRight(bool right)
{
    setNextBubbleIsLeft(!right);
}

void TumoApplicationModule::setThoughtBubblesActive(bool active)
{
    if (MultiChoicePresenter* presenter = MultiChoicePresenter::getInstancePtr())
        presenter->setNextBubbleThought(active);
}

} // namespace Tumo
