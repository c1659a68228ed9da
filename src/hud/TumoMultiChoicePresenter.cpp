#include "hud/TumoMultiChoicePresenter.h"
#include "TumoGameStateNames.h"

#include "TumoApplicationModule.h"

#include "KoroEventHandler.h"
#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputEventArgs.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCodes.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/GameState.h"
#include "engine/scene/SceneComponents.h"

#include <iterator>

namespace Tumo
{

namespace
{

/// The border covers the full width and the bottom 55/256 of the window.
const Koro::UVector2 BorderPosition({0.0f, 0.0f}, {0.78515625f, 0.0f});
const Koro::UVector2 BorderSize({1.0f, 0.0f}, {0.21484375f, 0.0f});
const Koro::ObjectName BorderName("conversation_border");
constexpr int ChoiceLayer = 51;

/// Choice k lies at 0.785 + 0.03 x (k + 1); the base is a little above the border's top.
constexpr double ChoiceBaseY = 0.785;
constexpr double ChoiceStepY = 0.03;
constexpr float ChoiceX = 0.06f;
const Koro::UVector2 ChoiceSize({0.85f, 0.0f}, {0.03f, 0.0f});
constexpr unsigned int LeftAligned = 0;
const char* const ChoiceNameInfix = "/multichoice_";

const Koro::ObjectName BubbleName("Tumo/SpeechBubble");
const char* const SpokenTextFont = "ElectedOffice-20";
/// The bubble is this many screen pixels square at every scale, and its text sits inside its outline by as many
/// screen pixels; only its place follows the scene.
constexpr float BubblePixels = 300.0f;
/// Where a new bubble stands until its first line places it: centred on the window.
const Koro::UVector2 BubbleFirstPosition({0.5f, -BubblePixels / 2.0f}, {0.5f, -BubblePixels / 2.0f});
constexpr float BubbleTextInsetX = 21.0f;
constexpr float BubbleTextInsetY = 32.0f;
constexpr float BubbleTextShrinkX = 42.0f;
constexpr float BubbleTextShrinkY = 112.0f;
/// A bubble keeps this many reference pixels between itself and the nearer edge of the reference area.
constexpr float BubbleEdgeDistance = 350.0f;
constexpr int BubbleLayer = 49;
constexpr unsigned int WrappedCentred = 6;
constexpr unsigned int VerticallyCentred = 1;

struct BubbleImages
{
    const char* speech;
    const char* thought;
};
constexpr BubbleImages LeftBubble{"speech_bubble_left.png", "thought_bubble_left.png"};
constexpr BubbleImages RightBubble{"speech_bubble_right.png", "thought_bubble_right.png"};

constexpr int Previous = -1;
constexpr int Choose = 0;
constexpr int Next = 1;

struct InputAction
{
    unsigned int code;
    int action;
};

constexpr InputAction KeyActions[] = {
    {Koro::KeyCode::W, Previous},    {Koro::KeyCode::A, Previous}, {Koro::KeyCode::Up, Previous},
    {Koro::KeyCode::Left, Previous}, {Koro::KeyCode::S, Next},     {Koro::KeyCode::D, Next},
    {Koro::KeyCode::Right, Next},    {Koro::KeyCode::Down, Next},  {Koro::KeyCode::Return, Choose},
    {Koro::KeyCode::Space, Choose},
};

// Pad masks are compared whole: two buttons at once match nothing.
constexpr InputAction PadActions[] = {
    {Koro::PadButton::DPadUp, Previous}, {Koro::PadButton::LeftShoulder, Previous},
    {Koro::PadButton::DPadDown, Next},   {Koro::PadButton::RightShoulder, Next},
    {Koro::PadButton::A, Choose},        {Koro::PadButton::X, Choose},
};

template <std::size_t N> const InputAction* findAction(const InputAction (&table)[N], unsigned int code)
{
    for (const InputAction& entry : table)
        if (entry.code == code)
            return &entry;
    return nullptr;
}

Koro::GUIWindow* senderOf(const Koro::EventArgs& args)
{
    return dynamic_cast<Koro::GUIWindow*>(args.getObject());
}

const Koro::ConversationSentence* sentenceOf(const Koro::GUIWindow* window)
{
    const Ogre::Any& data = window->getUserData();
    return data.has_value() ? Ogre::any_cast<const Koro::ConversationSentence*>(data) : nullptr;
}

Koro::GUIWindowManager& windows()
{
    return Koro::GUIWindowManager::getInstance();
}

} // namespace

MultiChoicePresenter::MultiChoicePresenter() = default;

MultiChoicePresenter::~MultiChoicePresenter() = default;

// --- Choices --------------------------------------------------------------------------------------------------------

Ogre::ColourValue MultiChoicePresenter::ownColourOf(const Koro::ConversationSentence* sentence) const
{
    Koro::ConversationPresenter* presenter = getConversationPresenter();
    if (!useTalkColors || !sentence || !presenter)
        return textColor;
    refs::Ptr<Koro::TalkComponent> talk = presenter->getSpeakerMap()[sentence->getSpeakerName()].lock();
    return talk.isNull() ? textColor : talk->getTalkColor();
}

void MultiChoicePresenter::restoreColour(Koro::GUIWindow* window) const
{
    window->setTextColour(ownColourOf(sentenceOf(window)));
}

void MultiChoicePresenter::highlight(Koro::GUIWindow* window)
{
    if (selectedWindow && selectedWindow != window)
        restoreColour(selectedWindow);
    selectedWindow = window;
    window->setTextColour(highlightColor);
}

void MultiChoicePresenter::showMultiChoice()
{
    Koro::ConversationPresenter* presenter = getConversationPresenter();
    Koro::ConversationBlock* block = getConversationBlock();
    Koro::Conversation* conversation = presenter ? presenter->getConversation() : nullptr;
    if (!borderWindow && borderEnabled)
    {
        borderWindow = windows().requestImageElement(BorderName);
        borderWindow->setImage(borderImage);
        borderWindow->setPosition(BorderPosition);
        borderWindow->setSize(BorderSize);
        borderWindow->setEnabled(false);
        borderWindow->setFrameEnabled(false);
        borderWindow->setFillEnabled(false);
        borderWindow->setLayer(ChoiceLayer);
        borderWindow->show();
    }

    std::list<Koro::ConversationSentence*> choices;
    if (block)
        choices = block->getMultiChoiceElements(true);
    if (choices.size() > MaxChoices)
    {
        KORO_LOG_WARNING("The block '" + block->getName().toString() + "' of the conversation '" +
                         (conversation ? conversation->getNameAsString() : std::string()) + "' offers " +
                         Koro::toString(static_cast<int>(choices.size())) + " choices; only the first " +
                         Koro::toString(static_cast<int>(MaxChoices)) + " are shown");
        choices.resize(MaxChoices);
    }
    const std::string prefix = (conversation ? conversation->getNameAsString() : std::string()) + ChoiceNameInfix;
    int k = 0;
    for (Koro::ConversationSentence* sentence : choices)
    {
        const Ogre::ColourValue colour = ownColourOf(sentence);
        std::string name = prefix;
        name.append(Koro::toString<int>(k));
        ++k;
        Koro::GUIWindow* window = windows().requestTextElement(Koro::ObjectName(name), textElementFlag);
        window->show();
        window->setAlpha(1.0f);
        window->setEnabled(true);
        window->setFrameEnabled(false);
        window->setFillEnabled(false);
        window->setPosition(Koro::UVector2({ChoiceX, 0.0f}, {static_cast<float>(ChoiceBaseY + ChoiceStepY * k), 0.0f}));
        window->setSize(ChoiceSize);
        window->setText(getLocalizedString(sentence), true);
        window->setUserData(Ogre::Any(static_cast<const Koro::ConversationSentence*>(sentence)));
        window->moveToFront();
        window->setEnabled(true);
        window->setFont(font);
        window->setHorizontalAlignment(LeftAligned);
        window->setTextColour(colour);
        window->setLayer(ChoiceLayer);
        window->show();
        connections.push_back(Koro::connectHandler(*window, Koro::GUIWindow::EventMouseEnters, this,
                                                   &MultiChoicePresenter::onChoiceMouseEnters, 0, false));
        connections.push_back(Koro::connectHandler(*window, Koro::GUIWindow::EventMouseLeaves, this,
                                                   &MultiChoicePresenter::onChoiceMouseLeaves, 0, false));
        connections.push_back(Koro::connectHandler(*window, Koro::GUIWindow::EventMouseClick, this,
                                                   &MultiChoicePresenter::onChoiceMouseClick, 0, false));
        choiceWindows.push_back(window);
    }
    Koro::InputSystem& input = Koro::InputSystem::getInstance();
    connections.push_back(Koro::connectHandler(input, Koro::InputSystem::EventKeyPressed, this,
                                               &MultiChoicePresenter::onKeyPressed, 10, true));
    connections.push_back(Koro::connectHandler(input, Koro::InputSystem::EventX360ControllerButtonPressed, this,
                                               &MultiChoicePresenter::onX360ControllerButtonPressed, 10, true));
}

void MultiChoicePresenter::hideMultiChoice()
{
    if (borderWindow)
    {
        borderWindow->hide();
        windows().freeImageElement(borderWindow->getDynamicName());
        borderWindow = nullptr;
    }
    for (Koro::GUIWindow* window : choiceWindows)
    {
        window->hide();
        windows().freeTextElement(window->getDynamicName());
    }
    choiceWindows.clear();
    for (refs::Ptr<Koro::Object::Connection>& connection : connections)
    {
        connection->disconnect();
        connection = refs::null;
    }
    connections.clear();
    selectedWindow = nullptr;
}

bool MultiChoicePresenter::onChoiceMouseEnters(const Koro::EventArgs& args)
{
    if (Koro::GUIWindow* window = senderOf(args))
        highlight(window);
    return false;
}

bool MultiChoicePresenter::onChoiceMouseLeaves(const Koro::EventArgs& args)
{
    // The line stays selected, so that the keys can still choose it.
    if (Koro::GUIWindow* window = senderOf(args))
        restoreColour(window);
    return false;
}

bool MultiChoicePresenter::onChoiceMouseClick(const Koro::EventArgs& args)
{
    if (Koro::GUIWindow* window = senderOf(args))
        choose(window);
    return true;
}

void MultiChoicePresenter::choose(Koro::GUIWindow* window)
{
    if (const Koro::ConversationSentence* sentence = sentenceOf(window))
        _onMultiChoiceSelected(sentence);
}

Koro::GUIWindow* MultiChoicePresenter::selectNext()
{
    if (choiceWindows.empty())
        return selectedWindow = nullptr;
    auto current = std::find(choiceWindows.begin(), choiceWindows.end(), selectedWindow);
    const bool wraps = current == choiceWindows.end() || std::next(current) == choiceWindows.end();
    return selectedWindow = wraps ? choiceWindows.front() : *std::next(current);
}

Koro::GUIWindow* MultiChoicePresenter::selectPrevious()
{
    if (choiceWindows.empty())
        return selectedWindow = nullptr;
    auto current = std::find(choiceWindows.begin(), choiceWindows.end(), selectedWindow);
    const bool wraps = current == choiceWindows.end() || current == choiceWindows.begin();
    return selectedWindow = wraps ? choiceWindows.back() : *std::prev(current);
}

void MultiChoicePresenter::moveSelection(Koro::GUIWindow* (MultiChoicePresenter::*select)())
{
    if (selectedWindow)
        restoreColour(selectedWindow);
    if (Koro::GUIWindow* window = (this->*select)())
        highlight(window);
}

void MultiChoicePresenter::act(int action)
{
    if (action == Previous)
        moveSelection(&MultiChoicePresenter::selectPrevious);
    else if (action == Next)
        moveSelection(&MultiChoicePresenter::selectNext);
    else if (selectedWindow)
        choose(selectedWindow);
}

namespace
{
/// The menu may open over the choices: its keys and buttons are its own then.
bool menuIsOnTop()
{
    const Koro::GameStateManager* states = Koro::GameStateManager::getInstancePtr();
    const Koro::GameState* top = states ? states->getActiveGameState() : nullptr;
    return top && top->getName() == GameStateNames::Menu;
}
} // namespace

bool MultiChoicePresenter::onKeyPressed(const Koro::EventArgs& args)
{
    if (menuIsOnTop())
        return false;
    if (const auto* key = dynamic_cast<const Koro::KeyEventArgs*>(&args))
        if (const InputAction* entry = findAction(KeyActions, key->getKey()))
            act(entry->action);
    return false;
}

bool MultiChoicePresenter::onX360ControllerButtonPressed(const Koro::EventArgs& args)
{
    if (menuIsOnTop())
        return false;
    if (const auto* pad = dynamic_cast<const Koro::X360ControllerEventArgs*>(&args))
        if (const InputAction* entry = findAction(PadActions, pad->getButton()))
            act(entry->action);
    return false;
}

// --- Bubbles --------------------------------------------------------------------------------------------------------

void MultiChoicePresenter::setNextBubbleIsLeft(bool left)
{
    nextBubbleIsLeft = left;
    bubbleSideExplicit = true;
}

void MultiChoicePresenter::showSpeechBubble(Koro::GameObject* speaker, const Koro::ConversationSentence*,
                                            Koro::GUIWindow* textWindow)
{
    Koro::GUIWindowManager* gui = Koro::Application::getInstance().getGUIWindowManager();
    textWindow = gui->requestTextElement(textWindow->getDynamicName(), false);
    textWindow->setFont(SpokenTextFont);
    if (!bubbleSideExplicit && lastSpeaker && speaker != lastSpeaker)
        nextBubbleIsLeft = !nextBubbleIsLeft;
    bubbleSideExplicit = false;
    if (!bubbleWindow)
    {
        bubbleWindow = gui->requestImageElement(BubbleName);
        bubbleWindow->setSize(Koro::UVector2({0.0f, BubblePixels}, {0.0f, BubblePixels}));
        bubbleWindow->setPosition(BubbleFirstPosition);
        bubbleWindow->setFrameEnabled(false);
        bubbleWindow->setFillEnabled(false);
        bubbleWindow->setLayer(BubbleLayer);
    }
    const BubbleImages& images = nextBubbleIsLeft ? LeftBubble : RightBubble;
    bubbleWindow->setImage(nextBubbleIsThought ? images.thought : images.speech);

    const float scale = g_GuiScale;
    Koro::UVector2 position = g_GuiOffset;
    if (nextBubbleIsLeft)
        position.x.pixels += scale * BubbleEdgeDistance;
    else
    {
        position.x.pixels += scale * TumoApplicationModule::ScreenLayout::ReferenceWidth;
        position.x.pixels -= BubblePixels;
        position.x.pixels -= scale * BubbleEdgeDistance;
    }
    bubbleWindow->setPosition(position);
    nextBubbleIsThought = false;
    bubbleWindow->setVisible(true);
    bubbleWindow->moveToFront();
    lastSpeaker = speaker;

    Koro::UVector2 textSize = bubbleWindow->getSize();
    textSize.x.pixels -= BubbleTextShrinkX;
    textSize.y.pixels -= BubbleTextShrinkY;
    textWindow->setSize(textSize);
    Koro::UVector2 textPosition = bubbleWindow->getPosition();
    textPosition.y.pixels += BubbleTextInsetY;
    textPosition.x.pixels += BubbleTextInsetX;
    textWindow->setPosition(textPosition);
    textWindow->setHorizontalAlignment(WrappedCentred);
    textWindow->setVerticalAlignment(VerticallyCentred);
    textWindow->setTextColour(Ogre::ColourValue::Black);
    textWindow->setVisible(true);
    textWindow->moveToFront();
    textWindow->setAlwaysOnTop(true);
}

void MultiChoicePresenter::hideSpeechBubble(Koro::GameObject*, const Koro::ConversationSentence*)
{
    if (bubbleWindow)
        bubbleWindow->setVisible(false);
}

} // namespace Tumo
