#pragma once
/// Conversations: the lines that characters speak in turn, and the blocks of choices the player answers with.
///
/// A `Conversation` is a set of named blocks. A block speaks its sentences in order and then offers its choices; a
/// chosen choice is spoken by its speaker and jumps to its target block, and a block without choices goes on to its
/// `next` block. Where there is no target, the conversation ends. Speakers are game objects of the main level with a
/// talk component, named by their object names; texts are string ids of the conversation's string table; a
/// sentence may carry one line of script, run just before it is spoken.
///
/// The `ConversationManager` singleton owns the conversations by name and the one `ConversationPresenter`, which
/// runs a started conversation: it pushes the game state "Conversation", shows each line in the engine's text
/// element "Koro/Conversation/Text" (while subtitles are on) until a click or the line's reading time, on
/// "DefaultGameObjectClock", moves on, and hands the bubbles and choices to the game's
/// `ConversationMultiChoicePresenter`. At the end it pops the state and fires `EventConversationFinished` on the
/// manager. A conversation with an unknown speaker or jump target, or with a round of empty blocks, is refused with the
/// reason logged, and play goes on in the state below. The runtime creates the manager; the game reads the descriptions
/// with `createAll` during start-up. Main thread only.
///
/// XML ("*.conversation.xml"): a root "Conversation" with the attributes "name" and "stringTable", holding
/// `<Block name="start" next="other"><Sentence speaker="a" text="ID_X" script="..."/>
/// <Choice speaker="b" text="ID_Y" next="other"/></Block>`. The first block starts; "next" and "script" may be
/// left out. The binary form ("*.conversation.bin") is the description's file form.

#include "KoroPtr.h"
#include "KoroSingleton.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/story/StoryFileDesc.h"

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

class GameObject;
class GUIWindow;
class Serializer;
class TalkComponent;

struct ConversationSentenceDesc
{
    ObjectName speaker;
    ObjectName text;
    std::string script;
    /// The block a choice jumps to; invalid for a spoken sentence and for a choice that ends the conversation.
    ObjectName next;
};

struct ConversationBlockDesc
{
    ObjectName name;
    std::vector<ConversationSentenceDesc> sentences;
    std::vector<ConversationSentenceDesc> choices;
    /// The block that follows one without choices; invalid: the end.
    ObjectName next;
};

Serializer& operator&(Serializer& s, ConversationSentenceDesc& sentence);
Serializer& operator&(Serializer& s, ConversationBlockDesc& block);

class ConversationDesc : public StoryFileDesc
{
public:
    ConversationDesc();
    ~ConversationDesc() override;

    /// Empties the blocks, the string table name and the property map.
    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    /// Elements without a name, speaker or text are skipped with a warning naming the file and row.
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;

    const ObjectName& getStringTableName() const { return m_stringTable; }
    void setStringTableName(const ObjectName& table) { m_stringTable = table; }
    /// In the order read; the first one starts.
    std::vector<ConversationBlockDesc>& getBlocks() { return m_blocks; }
    const std::vector<ConversationBlockDesc>& getBlocks() const { return m_blocks; }

private:
    ObjectName m_stringTable;
    std::vector<ConversationBlockDesc> m_blocks;
};

class ConversationSentence
{
public:
    ConversationSentence(const ConversationSentenceDesc& desc, bool choice) : m_desc(desc), m_choice(choice) {}

    const ObjectName& getSpeakerName() const { return m_desc.speaker; }
    const ObjectName& getTextID() const { return m_desc.text; }
    const std::string& getScript() const { return m_desc.script; }
    const ObjectName& getNextBlockName() const { return m_desc.next; }
    bool isChoice() const { return m_choice; }

private:
    ConversationSentenceDesc m_desc;
    bool m_choice;
};

class ConversationBlock
{
public:
    explicit ConversationBlock(const ConversationBlockDesc& desc);
    ConversationBlock(const ConversationBlock&) = delete;
    ConversationBlock& operator=(const ConversationBlock&) = delete;
    ~ConversationBlock();

    const ObjectName& getName() const { return m_name; }
    const ObjectName& getNextBlockName() const { return m_next; }
    const std::vector<std::unique_ptr<ConversationSentence>>& getSentences() const { return m_sentences; }
    /// With `choicesOnly` the block's choices, otherwise its sentences followed by its choices; in the order
    /// described. The block owns them.
    std::list<ConversationSentence*> getMultiChoiceElements(bool choicesOnly) const;
    bool hasChoices() const { return !m_choices.empty(); }
    /// Without a sentence and without a choice: the block only jumps on.
    bool isEmpty() const { return m_sentences.empty() && m_choices.empty(); }
    bool hasChoice(const ConversationSentence* sentence) const;

private:
    ObjectName m_name;
    ObjectName m_next;
    std::vector<std::unique_ptr<ConversationSentence>> m_sentences;
    std::vector<std::unique_ptr<ConversationSentence>> m_choices;
};

class Conversation : public Object
{
public:
    explicit Conversation(const ConversationDesc& desc);
    ~Conversation() override;

    const ObjectName& getStringTableName() const { return m_stringTable; }
    /// Null for an unknown name.
    ConversationBlock* getBlock(const ObjectName& name) const;
    /// Null for a conversation without blocks.
    ConversationBlock* getFirstBlock() const;
    const std::vector<std::unique_ptr<ConversationBlock>>& getBlocks() const { return m_blocks; }
    /// Every speaker named, once each, in the order of first mention.
    std::vector<ObjectName> getSpeakerNames() const;
    /// The first jump to a block that does not exist, described for a message; empty when every target exists.
    std::string findUnknownTarget() const;
    /// A round of blocks without a line or a choice, each jumping to the next, described for a message; empty when
    /// there is none. Such a round would never give the player anything to read or pick.
    std::string findEmptyRound() const;

private:
    ObjectName m_stringTable;
    std::vector<std::unique_ptr<ConversationBlock>> m_blocks;
};

class ConversationPresenter;

/// The game's side of a running conversation: it frames the spoken lines and offers the choices. The presenter
/// calls it; the game registers one with `ConversationPresenter::setConversationMultiChoicePresenter` and takes it
/// away (null) when it deletes it.
class ConversationMultiChoicePresenter
{
public:
    ConversationMultiChoicePresenter();
    virtual ~ConversationMultiChoicePresenter();

    /// A line is about to be read: `textWindow` shows it, `speaker` says it.
    virtual void showSpeechBubble(GameObject* speaker, const ConversationSentence* sentence, GUIWindow* textWindow) = 0;
    /// The line has been read; the presenter hides the text element itself.
    virtual void hideSpeechBubble(GameObject* speaker, const ConversationSentence* sentence) = 0;
    /// Offer the choices of the current block.
    virtual void showMultiChoice() = 0;
    /// Take the choices away; called after a choice and when the conversation ends while they are shown.
    virtual void hideMultiChoice() = 0;

protected:
    /// The presenter that runs conversations; null while there is no conversation manager.
    ConversationPresenter* getConversationPresenter() const;
    /// The block whose choices are to be shown; null outside a conversation.
    ConversationBlock* getConversationBlock() const;
    /// The sentence's text in the current language.
    std::string getLocalizedString(const ConversationSentence* sentence) const;
    /// Tells which choice the player took; a sentence that is not a choice on offer is ignored.
    void _onMultiChoiceSelected(const ConversationSentence* sentence);
};

class ConversationPresenter : public Object
{
public:
    using SpeakerMap = std::map<ObjectName, refs::WeakPtr<TalkComponent>>;

    static const ObjectName TextElementName;
    /// A line stays at least this long, and longer by `ReadingSecondsPerByte` for each byte of its text.
    static constexpr float MinimumReadingSeconds = 1.5f;
    static constexpr float ReadingSecondsPerByte = 0.05f;

    static void setConversationMultiChoicePresenter(ConversationMultiChoicePresenter* presenter);
    static ConversationMultiChoicePresenter* getConversationMultiChoicePresenter();

    ConversationPresenter();
    ~ConversationPresenter() override;

    /// Refuses, with the reason logged, while another conversation runs, and for an unknown speaker or target.
    bool start(Conversation* conversation);
    /// Ends the running conversation at once; nothing happens outside one.
    void stop();
    bool isRunning() const { return m_conversation != nullptr; }

    /// The running conversation, or null.
    Conversation* getConversation() const { return m_conversation; }
    ConversationBlock* getCurrentBlock() const { return m_block; }
    /// The line being read, or null.
    const ConversationSentence* getCurrentSentence() const { return m_phase == Phase::Reading ? m_sentence : nullptr; }
    bool isChoosing() const { return m_phase == Phase::Choosing; }
    /// The talk component of every speaker of the running conversation.
    SpeakerMap& getSpeakerMap() { return m_speakers; }
    std::string getLocalizedString(const ConversationSentence* sentence) const;
    /// Takes effect in the presenter's next update.
    void choose(const ConversationSentence* sentence);

private:
    enum class Phase
    {
        Idle,
        Reading,
        Choosing,
    };
    class UpdateTask;

    void update(float seconds);
    bool onMouseClicked(const EventArgs& args);
    void enterBlock(ConversationBlock* block);
    void read(const ConversationSentence* sentence);
    /// Hides the line and tells its speaker; the conversation stays where it is.
    void closeLine();
    /// Closes the line and moves on.
    void finishLine();
    /// After the last line of a block, or after a choice was read.
    void goOn(const ObjectName& next);
    void offerChoices();
    GameObject* findSpeaker(const ObjectName& name) const;

    Conversation* m_conversation = nullptr;
    ConversationBlock* m_block = nullptr;
    Phase m_phase = Phase::Idle;
    std::size_t m_sentenceIndex = 0;
    const ConversationSentence* m_sentence = nullptr;
    const ConversationSentence* m_chosen = nullptr;
    float m_readingLeft = 0.0f;
    bool m_clicked = false;
    bool m_clickArmed = false;
    SpeakerMap m_speakers;
    /// The game's presenter framed the line being read; it is told to take the frame away even when the subtitles
    /// were switched off meanwhile.
    bool m_bubbleShown = false;
    refs::Ptr<Connection> m_clickConnection;
    std::unique_ptr<UpdateTask> m_task;
};

class ConversationManager : public Object, public Singleton<ConversationManager>
{
public:
    /// Fired on the manager with `EventArgs` whose object is the conversation that started or ended.
    static const ObjectName EventConversationStarted;
    static const ObjectName EventConversationFinished;

    ConversationManager();
    ~ConversationManager() override;

    /// Reads every "*.conversation.bin" (binary) or "*.conversation.xml" file of the resource groups and adds each;
    /// with `storeBinaryFiles` the binary form of each XML file is written beside it. A file that cannot be read is
    /// logged and skipped. Answers how many conversations were added.
    unsigned int createAll(bool fromBinaryFiles, bool storeBinaryFiles);
    /// Adds or replaces the conversation of the description's name; null, with an error, for a description without
    /// a name.
    Conversation* add(const ConversationDesc& desc);
    Conversation* getByName(const ObjectName& name) const;
    /// Starts the conversation of that name; false, with the reason logged, when it is unknown or refused.
    bool start(const ObjectName& name);
    void stop() { m_presenter->stop(); }
    bool isRunning() const { return m_presenter->isRunning(); }
    ConversationPresenter& getPresenter() { return *m_presenter; }

    /// The parents of the conversation cameras; the main level owns them, the manager only keeps them.
    void setCloseCameraParentObject(GameObject* object) { m_closeCameras = object; }
    GameObject* getCloseCameraParentObject() const { return m_closeCameras; }
    void setWideCameraParentObject(GameObject* object) { m_wideCameras = object; }
    GameObject* getWideCameraParentObject() const { return m_wideCameras; }

private:
    std::map<ObjectName, std::unique_ptr<Conversation>> m_conversations;
    std::unique_ptr<ConversationPresenter> m_presenter;
    GameObject* m_closeCameras = nullptr;
    GameObject* m_wideCameras = nullptr;
};

} // namespace Koro
