#pragma once
/// The game's face of a conversation: each spoken line framed in a speech or thought bubble at the top of the
/// screen, left or right, and a block's choices as lines of text on a border along the bottom, picked with the mouse,
/// the keys or a game pad.
///
/// One per run: the application module creates it in start-up, registers it with the engine's conversation
/// presenter, and at shut-down deletes it and takes the registration back, between which the engine calls nothing. The
/// engine calls the four operations of its base while a conversation runs; the module's script functions set the side
/// and kind of the next bubble in between. The choices are shown from `showMultiChoice` to `hideMultiChoice`, and the
/// keys and pad buttons move the selection only in between. Its windows belong to the GUI window manager and are not
/// freed when it goes. Main thread only.

#include "KoroFixedArray.h"
#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Object.h"
#include "engine/story/Conversation.h"

#include <OgreColourValue.h>

#include <string>

namespace Koro
{
class GameObject;
class GUIWindow;
} // namespace Koro

namespace Tumo
{

class MultiChoicePresenter : public Koro::ConversationMultiChoicePresenter, public Koro::Singleton<MultiChoicePresenter>
{
public:
    /// Every choice line takes three connections and the key and pad handlers two more, so a block shows at most
    /// this many choices; the rest are left out with a warning.
    static constexpr unsigned int MaxChoices = 9;

    MultiChoicePresenter();
    ~MultiChoicePresenter() override;

    void showSpeechBubble(Koro::GameObject* speaker, const Koro::ConversationSentence* sentence,
                          Koro::GUIWindow* textWindow) override;
    void hideSpeechBubble(Koro::GameObject* speaker, const Koro::ConversationSentence* sentence) override;
    void showMultiChoice() override;
    void hideMultiChoice() override;

    bool onChoiceMouseEnters(const Koro::EventArgs& args);
    bool onChoiceMouseLeaves(const Koro::EventArgs& args);
    /// Reports the line's sentence and consumes the click.
    bool onChoiceMouseClick(const Koro::EventArgs& args);
    bool onKeyPressed(const Koro::EventArgs& args);
    bool onX360ControllerButtonPressed(const Koro::EventArgs& args);

    /// Move the selection, wrapping round; null when no choices are shown.
    Koro::GUIWindow* selectNext();
    Koro::GUIWindow* selectPrevious();
    Koro::GUIWindow* getSelectedWindow() const { return selectedWindow; }
    const Koro::FixedArray32<Koro::GUIWindow*, 10>& getChoiceWindows() const { return choiceWindows; }
    Koro::GUIWindow* getBubbleWindow() const { return bubbleWindow; }
    Koro::GUIWindow* getBorderWindow() const { return borderWindow; }

    /// For the next bubble only; without it the side changes with the speaker.
    void setNextBubbleIsLeft(bool left);
    bool isNextBubbleLeft() const { return nextBubbleIsLeft; }
    /// The side a loaded game had, taken as it stood: it does not count as chosen for the next bubble.
    void restoreNextBubbleIsLeft(bool left) { nextBubbleIsLeft = left; }
    /// For the next bubble only.
    void setNextBubbleThought(bool thought) { nextBubbleIsThought = thought; }
    bool isNextBubbleThought() const { return nextBubbleIsThought; }
    void setBorderEnabled(bool enabled) { borderEnabled = enabled; }
    bool isBorderEnabled() const { return borderEnabled; }
    void setTextElementFlag(bool flag) { textElementFlag = flag; }
    bool getTextElementFlag() const { return textElementFlag; }
    void setBorderImage(const std::string& image) { borderImage = image; }
    const std::string& getBorderImage() const { return borderImage; }
    void setUseTalkColors(bool use) { useTalkColors = use; }
    bool getUseTalkColors() const { return useTalkColors; }
    void setTextColor(const Ogre::ColourValue& colour) { textColor = colour; }
    const Ogre::ColourValue& getTextColor() const { return textColor; }
    void setHighlightColor(const Ogre::ColourValue& colour) { highlightColor = colour; }
    const Ogre::ColourValue& getHighlightColor() const { return highlightColor; }
    const std::string& getFont() const { return font; }

private:
    /// The colour of a line that is not highlighted: its speaker's talk colour, or `textColor`.
    Ogre::ColourValue ownColourOf(const Koro::ConversationSentence* sentence) const;
    void restoreColour(Koro::GUIWindow* window) const;
    void highlight(Koro::GUIWindow* window);
    void moveSelection(Koro::GUIWindow* (MultiChoicePresenter::*select)());
    void choose(Koro::GUIWindow* window);
    /// Runs the action of a key or pad button: -1 previous, +1 next, 0 choose.
    void act(int action);

    Koro::GUIWindow* bubbleWindow = nullptr;
    /// Compared by identity only.
    const Koro::GameObject* lastSpeaker = nullptr;
    bool nextBubbleIsLeft = true;
    bool bubbleSideExplicit = false;
    bool nextBubbleIsThought = false;
    std::string font = "Cheboyga-20";
    bool useTalkColors = true;
    bool textElementFlag = false;
    Ogre::ColourValue textColor{0.7f, 0.7f, 0.7f, 1.0f};
    Ogre::ColourValue highlightColor = Ogre::ColourValue::White;
    bool borderEnabled = true;
    std::string borderImage = "conversation_border.dds";
    Koro::FixedArray32<Koro::GUIWindow*, 10> choiceWindows;
    Koro::FixedArray32<refs::Ptr<Koro::Object::Connection>, 30> connections;
    Koro::GUIWindow* selectedWindow = nullptr;
    Koro::GUIWindow* borderWindow = nullptr;
};

} // namespace Tumo
