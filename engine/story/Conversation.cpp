#include "engine/story/Conversation.h"

#include "KoroEventHandler.h"
#include "KoroSerializerOperators.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowManager.h"
#include "engine/input/InputSystem.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/GameState.h"
#include "engine/runtime/Task.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelManager.h"
#include "engine/scene/SceneComponents.h"
#include "engine/story/StringTable.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

namespace Koro
{

namespace
{

constexpr const char* RootElement = "Conversation";
constexpr const char* BlockElement = "Block";
constexpr const char* SentenceElement = "Sentence";
constexpr const char* ChoiceElement = "Choice";
constexpr const char* XmlPattern = "*.conversation.xml";
constexpr const char* BinaryPattern = "*.conversation.bin";
constexpr const char* XmlSuffix = ".xml";
constexpr const char* BinarySuffix = ".bin";

const ObjectName ConversationState("Conversation");
const ObjectName TaskName("ConversationPresenter");

/// The spoken text, where the game does not place it: across the window, above its bottom edge.
const UVector2 DefaultTextSize(UDim(0.8f, 0.0f), UDim(0.1f, 0.0f));
constexpr int TextLayer = GUIWindowManager::HighestLowLayer;
/// The text position of the first speaker of a conversation; every other speaker has the second.
constexpr int FirstSpeakerTextPosition = 0;
constexpr int OtherSpeakerTextPosition = 1;

ConversationMultiChoicePresenter* g_multiChoicePresenter = nullptr;

ObjectName attributeName(const TiXmlElement* element, const char* attribute)
{
    ObjectName name;
    XmlHelper::getAttributeObjectName(element, attribute, name);
    return name;
}

/// A sentence or choice element; false, with a warning, when it lacks its speaker or text.
bool readSentence(const TiXmlElement* element, const std::string& file, ConversationSentenceDesc& sentence)
{
    sentence.speaker = attributeName(element, "speaker");
    sentence.text = attributeName(element, "text");
    sentence.next = attributeName(element, "next");
    XmlHelper::getAttributeString(element, "script", sentence.script);
    if (sentence.speaker.isValid() && sentence.text.isValid())
        return true;
    KORO_LOG_WARNING(StoryXml::where(file, element) + ": ignoring a \"" + element->ValueStr() +
                     "\" without a speaker or a text");
    return false;
}

ConversationBlockDesc readBlock(const TiXmlElement* element, const std::string& file)
{
    ConversationBlockDesc block;
    block.name = attributeName(element, "name");
    block.next = attributeName(element, "next");
    for (const TiXmlElement* entry = element->FirstChildElement(); entry; entry = entry->NextSiblingElement())
    {
        const bool choice = entry->ValueStr() == ChoiceElement;
        if (!choice && entry->ValueStr() != SentenceElement)
        {
            StoryXml::warnIgnored(entry, file);
            continue;
        }
        ConversationSentenceDesc sentence;
        if (readSentence(entry, file, sentence))
            (choice ? block.choices : block.sentences).push_back(std::move(sentence));
    }
    return block;
}

void storeSentenceAsXml(std::ostream& out, const std::string& pad, const char* element,
                        const ConversationSentenceDesc& sentence)
{
    out << pad << '<' << element << " speaker=\"" << XmlHelper::escape(sentence.speaker.toString()) << "\" text=\""
        << XmlHelper::escape(sentence.text.toString()) << '"';
    if (!sentence.script.empty())
        out << " script=\"" << XmlHelper::escape(sentence.script) << '"';
    if (sentence.next.isValid())
        out << " next=\"" << XmlHelper::escape(sentence.next.toString()) << '"';
    out << "/>\n";
}

} // namespace

// --- Descriptions ---------------------------------------------------------------------------------------------------

Serializer& operator&(Serializer& s, ConversationSentenceDesc& sentence)
{
    return transferAll(s, sentence.speaker, sentence.text, sentence.script, sentence.next);
}

Serializer& operator&(Serializer& s, ConversationBlockDesc& block)
{
    return transferAll(s, block.name, block.sentences, block.choices, block.next);
}

ConversationDesc::ConversationDesc() : StoryFileDesc(RootElement, true) {}

ConversationDesc::~ConversationDesc() = default;

void ConversationDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_stringTable = ObjectName::EMPTY;
    m_blocks.clear();
}

void ConversationDesc::serialize(Serializer& serializer, unsigned int version)
{
    ObjectDesc::serialize(serializer, version);
    serializer& m_stringTable;
    // A conversation read in part would jump into blocks it does not have.
    transferWhole(serializer, m_blocks);
}

void ConversationDesc::initFromXml(TiXmlNode* root)
{
    const TiXmlElement* conversation = beginXml(root, "a conversation");
    if (!conversation)
        return;
    m_stringTable = attributeName(conversation, "stringTable");
    StoryXml::forEachChild(conversation, BlockElement, sourceFile(),
                           [&](const TiXmlElement* element)
                           {
                               ConversationBlockDesc block = readBlock(element, sourceFile());
                               if (block.name.isValid())
                                   m_blocks.push_back(std::move(block));
                               else
                                   KORO_LOG_WARNING(StoryXml::where(sourceFile(), element) +
                                                    ": ignoring a block without a name");
                           });
}

void ConversationDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    const std::string blockPad = indentation(indent + 1);
    const std::string entryPad = indentation(indent + 2);
    out << pad << '<' << RootElement << " name=\"" << XmlHelper::escape(getObjectName().toString())
        << "\" stringTable=\"" << XmlHelper::escape(m_stringTable.toString()) << "\">\n";
    for (const ConversationBlockDesc& block : m_blocks)
    {
        out << blockPad << '<' << BlockElement << " name=\"" << XmlHelper::escape(block.name.toString()) << '"';
        if (block.next.isValid())
            out << " next=\"" << XmlHelper::escape(block.next.toString()) << '"';
        out << ">\n";
        for (const ConversationSentenceDesc& sentence : block.sentences)
            storeSentenceAsXml(out, entryPad, SentenceElement, sentence);
        for (const ConversationSentenceDesc& choice : block.choices)
            storeSentenceAsXml(out, entryPad, ChoiceElement, choice);
        out << blockPad << "</" << BlockElement << ">\n";
    }
    out << pad << "</" << RootElement << ">\n";
}

// --- Blocks and conversations ---------------------------------------------------------------------------------------

ConversationBlock::ConversationBlock(const ConversationBlockDesc& desc) : m_name(desc.name), m_next(desc.next)
{
    for (const ConversationSentenceDesc& sentence : desc.sentences)
        m_sentences.push_back(std::make_unique<ConversationSentence>(sentence, false));
    for (const ConversationSentenceDesc& choice : desc.choices)
        m_choices.push_back(std::make_unique<ConversationSentence>(choice, true));
}

ConversationBlock::~ConversationBlock() = default;

std::list<ConversationSentence*> ConversationBlock::getMultiChoiceElements(bool choicesOnly) const
{
    std::list<ConversationSentence*> elements;
    if (!choicesOnly)
        for (const std::unique_ptr<ConversationSentence>& sentence : m_sentences)
            elements.push_back(sentence.get());
    for (const std::unique_ptr<ConversationSentence>& choice : m_choices)
        elements.push_back(choice.get());
    return elements;
}

bool ConversationBlock::hasChoice(const ConversationSentence* sentence) const
{
    return std::any_of(m_choices.begin(), m_choices.end(),
                       [sentence](const std::unique_ptr<ConversationSentence>& choice)
                       { return choice.get() == sentence; });
}

Conversation::Conversation(const ConversationDesc& desc)
    : Object(desc.getObjectName()), m_stringTable(desc.getStringTableName())
{
    for (const ConversationBlockDesc& block : desc.getBlocks())
        m_blocks.push_back(std::make_unique<ConversationBlock>(block));
}

Conversation::~Conversation() = default;

ConversationBlock* Conversation::getBlock(const ObjectName& name) const
{
    for (const std::unique_ptr<ConversationBlock>& block : m_blocks)
        if (block->getName() == name)
            return block.get();
    return nullptr;
}

ConversationBlock* Conversation::getFirstBlock() const
{
    return m_blocks.empty() ? nullptr : m_blocks.front().get();
}

std::vector<ObjectName> Conversation::getSpeakerNames() const
{
    std::vector<ObjectName> speakers;
    for (const std::unique_ptr<ConversationBlock>& block : m_blocks)
        for (const ConversationSentence* sentence : block->getMultiChoiceElements(false))
            if (std::find(speakers.begin(), speakers.end(), sentence->getSpeakerName()) == speakers.end())
                speakers.push_back(sentence->getSpeakerName());
    return speakers;
}

std::string Conversation::findUnknownTarget() const
{
    for (const std::unique_ptr<ConversationBlock>& block : m_blocks)
    {
        std::vector<ObjectName> targets{block->getNextBlockName()};
        for (const ConversationSentence* choice : block->getMultiChoiceElements(true))
            targets.push_back(choice->getNextBlockName());
        for (const ObjectName& target : targets)
            if (target.isValid() && !getBlock(target))
                return "the block '" + block->getName().toString() + "' jumps to the unknown block '" +
                       target.toString() + "'";
    }
    return {};
}

std::string Conversation::findEmptyRound() const
{
    // Following empty blocks from any one of them either leaves them or comes round within as many jumps as there
    // are blocks.
    for (const std::unique_ptr<ConversationBlock>& first : m_blocks)
    {
        const ConversationBlock* block = first.get();
        for (std::size_t jumps = 0; block && block->isEmpty(); ++jumps)
        {
            if (jumps == m_blocks.size())
                return "the empty blocks from '" + first->getName().toString() + "' on jump round without end";
            block = block->getNextBlockName().isValid() ? getBlock(block->getNextBlockName()) : nullptr;
        }
    }
    return {};
}

// --- The game's presenter -------------------------------------------------------------------------------------------

ConversationMultiChoicePresenter::ConversationMultiChoicePresenter() = default;

ConversationMultiChoicePresenter::~ConversationMultiChoicePresenter() = default;

ConversationPresenter* ConversationMultiChoicePresenter::getConversationPresenter() const
{
    ConversationManager* manager = ConversationManager::getInstancePtr();
    return manager ? &manager->getPresenter() : nullptr;
}

ConversationBlock* ConversationMultiChoicePresenter::getConversationBlock() const
{
    ConversationPresenter* presenter = getConversationPresenter();
    return presenter ? presenter->getCurrentBlock() : nullptr;
}

std::string ConversationMultiChoicePresenter::getLocalizedString(const ConversationSentence* sentence) const
{
    ConversationPresenter* presenter = getConversationPresenter();
    return presenter ? presenter->getLocalizedString(sentence) : sentence->getTextID().toString();
}

void ConversationMultiChoicePresenter::_onMultiChoiceSelected(const ConversationSentence* sentence)
{
    if (ConversationPresenter* presenter = getConversationPresenter())
        presenter->choose(sentence);
}

// --- Running a conversation -----------------------------------------------------------------------------------------

const ObjectName ConversationPresenter::TextElementName("Koro/Conversation/Text");

/// Moves the conversation on once per frame of the game objects' clock, so that a menu over it holds it.
class ConversationPresenter::UpdateTask : public Task
{
public:
    explicit UpdateTask(ConversationPresenter& presenter) : Task(TaskName), m_presenter(presenter)
    {
        setClockName(ClockManager::DefaultGameObjectClock);
    }

protected:
    void onUpdate(float seconds) override { m_presenter.update(seconds); }

private:
    ConversationPresenter& m_presenter;
};

void ConversationPresenter::setConversationMultiChoicePresenter(ConversationMultiChoicePresenter* presenter)
{
    g_multiChoicePresenter = presenter;
}

ConversationMultiChoicePresenter* ConversationPresenter::getConversationMultiChoicePresenter()
{
    return g_multiChoicePresenter;
}

ConversationPresenter::ConversationPresenter() : Object(TaskName)
{
    if (TaskManager* tasks = TaskManager::getInstancePtr())
    {
        m_task = std::make_unique<UpdateTask>(*this);
        tasks->add(m_task->getName(), m_task.get());
    }
}

ConversationPresenter::~ConversationPresenter()
{
    m_clickConnection = refs::null;
}

GameObject* ConversationPresenter::findSpeaker(const ObjectName& name) const
{
    const LevelManager* levels = LevelManager::getInstancePtr();
    Level* level = levels ? levels->getMainLevel() : nullptr;
    return level ? level->getByName(name, false) : nullptr;
}

bool ConversationPresenter::start(Conversation* conversation)
{
    if (!conversation)
        return false;
    const std::string name = conversation->getNameAsString();
    if (isRunning())
    {
        KORO_LOG_WARNING("Cannot start the conversation '" + name + "' while '" + m_conversation->getNameAsString() +
                         "' runs");
        return false;
    }
    if (!conversation->getFirstBlock())
    {
        KORO_LOG_ERROR("The conversation '" + name + "' has no block to start with");
        return false;
    }
    for (const std::string& problem : {conversation->findUnknownTarget(), conversation->findEmptyRound()})
        if (!problem.empty())
        {
            KORO_LOG_ERROR("The conversation '" + name + "' cannot start: " + problem);
            return false;
        }
    SpeakerMap speakers;
    for (const ObjectName& speaker : conversation->getSpeakerNames())
    {
        GameObject* object = findSpeaker(speaker);
        refs::Ptr<TalkComponent> talk = object ? object->getComponent<TalkComponent>(false) : refs::null;
        if (talk.isNull())
        {
            KORO_LOG_ERROR("The conversation '" + name + "' cannot start: the speaker '" + speaker.toString() +
                           "' is no object of the main level with a talk component");
            return false;
        }
        speakers[speaker] = talk;
    }
    GameStateManager* states = GameStateManager::getInstancePtr();
    if (!states || !states->pushGameStateName(ConversationState, true))
    {
        KORO_LOG_ERROR("The conversation '" + name + "' cannot start: the game state \"Conversation\" is refused");
        return false;
    }
    m_conversation = conversation;
    m_speakers = std::move(speakers);
    if (InputSystem* input = InputSystem::getInstancePtr())
        m_clickConnection =
            connectHandler(*input, InputSystem::EventMouseClicked, this, &ConversationPresenter::onMouseClicked);
    if (ConversationManager* manager = ConversationManager::getInstancePtr())
        manager->fire(ConversationManager::EventConversationStarted, EventArgs(conversation));
    enterBlock(conversation->getFirstBlock());
    return true;
}

void ConversationPresenter::stop()
{
    if (!isRunning())
        return;
    if (m_phase == Phase::Reading)
        closeLine();
    if (m_phase == Phase::Choosing && g_multiChoicePresenter)
        g_multiChoicePresenter->hideMultiChoice();
    Conversation* conversation = m_conversation;
    m_conversation = nullptr;
    m_block = nullptr;
    m_phase = Phase::Idle;
    m_sentence = nullptr;
    m_chosen = nullptr;
    m_speakers.clear();
    m_clickConnection = refs::null;
    // A state pushed over the conversation, a cutscene its script played, may outlast it.
    if (GameStateManager* states = GameStateManager::getInstancePtr())
        states->removeGameStateName(ConversationState, true);
    if (ConversationManager* manager = ConversationManager::getInstancePtr())
        manager->fire(ConversationManager::EventConversationFinished, EventArgs(conversation));
}

std::string ConversationPresenter::getLocalizedString(const ConversationSentence* sentence) const
{
    StringMultiTable* tables = StringMultiTable::getInstancePtr();
    if (!sentence)
        return {};
    if (!tables || !m_conversation)
        return sentence->getTextID().toString();
    return tables->getLocalizedString(m_conversation->getStringTableName(), sentence->getTextID());
}

void ConversationPresenter::choose(const ConversationSentence* sentence)
{
    if (m_phase == Phase::Choosing && m_block && m_block->hasChoice(sentence))
        m_chosen = sentence;
}

bool ConversationPresenter::onMouseClicked(const EventArgs&)
{
    // The line is left in the presenter's update, where a click that came too early is told apart.
    if (m_phase == Phase::Reading)
        m_clicked = true;
    return false;
}

void ConversationPresenter::update(float seconds)
{
    if (m_phase == Phase::Reading)
    {
        // A click counts from the line's first update on: the click that started the conversation, or one made
        // before the line could be seen, must not skip it.
        if (!m_clickArmed)
        {
            m_clickArmed = true;
            m_clicked = false;
        }
        m_readingLeft -= seconds;
        if (m_clicked || m_readingLeft <= 0.0f)
            finishLine();
    }
    else if (m_phase == Phase::Choosing && m_chosen)
    {
        const ConversationSentence* chosen = m_chosen;
        m_chosen = nullptr;
        if (g_multiChoicePresenter)
            g_multiChoicePresenter->hideMultiChoice();
        read(chosen);
    }
}

void ConversationPresenter::enterBlock(ConversationBlock* block)
{
    m_block = block;
    m_sentenceIndex = 0;
    if (block->getSentences().empty())
        offerChoices();
    else
        read(block->getSentences().front().get());
}

void ConversationPresenter::read(const ConversationSentence* sentence)
{
    Conversation* conversation = m_conversation;
    if (!sentence->getScript().empty())
        if (Application* application = Application::getInstancePtr())
            application->executeScriptLine(sentence->getScript());
    // The script may have ended the conversation or started another.
    if (m_conversation != conversation || !isRunning())
        return;
    refs::Ptr<TalkComponent> talk = m_speakers[sentence->getSpeakerName()].lock();
    if (talk.isNull())
    {
        KORO_LOG_WARNING("The conversation '" + m_conversation->getNameAsString() + "' ends: the speaker '" +
                         sentence->getSpeakerName().toString() + "' has gone");
        stop();
        return;
    }
    m_phase = Phase::Reading;
    m_sentence = sentence;
    talk->_setTalking(true);
    m_clicked = false;
    m_clickArmed = false;
    const std::string text = getLocalizedString(sentence);
    m_readingLeft = MinimumReadingSeconds + ReadingSecondsPerByte * static_cast<float>(text.size());
    GUIWindowManager* gui = GUIWindowManager::getInstancePtr();
    if (!gui || !TalkComponent::getSubtitlesEnabled())
        return;
    const std::vector<ObjectName> speakers = m_conversation->getSpeakerNames();
    const bool first = !speakers.empty() && speakers.front() == sentence->getSpeakerName();
    GUIWindow* window = gui->requestTextElement(TextElementName, false);
    window->setText(text);
    window->setTextColour(TalkComponent::getTextColorsEnabled() ? talk->getTalkColor() : Ogre::ColourValue::White);
    window->setPosition(TalkComponent::getTextPosition(first ? FirstSpeakerTextPosition : OtherSpeakerTextPosition));
    window->setSize(DefaultTextSize);
    window->setLayer(TextLayer);
    window->setAlwaysOnTop(true);
    window->setEnabled(false);
    window->show();
    window->moveToFront();
    if (g_multiChoicePresenter)
    {
        g_multiChoicePresenter->showSpeechBubble(talk->getGameObject(), sentence, window);
        m_bubbleShown = true;
    }
}

void ConversationPresenter::closeLine()
{
    const ConversationSentence* sentence = m_sentence;
    m_phase = Phase::Idle;
    m_sentence = nullptr;
    // Looked up again: the speaker's level may have gone while the line was read.
    refs::Ptr<TalkComponent> talk = m_speakers[sentence->getSpeakerName()].lock();
    GameObject* speaker = talk.isNull() ? nullptr : talk->getGameObject();
    if (!talk.isNull())
        talk->_setTalking(false);
    if (GUIWindowManager* gui = GUIWindowManager::getInstancePtr())
        if (GUIWindow* window = gui->getByName(TextElementName, false))
            window->hide();
    if (g_multiChoicePresenter && m_bubbleShown)
        g_multiChoicePresenter->hideSpeechBubble(speaker, sentence);
    m_bubbleShown = false;
    if (speaker)
        speaker->fire(TalkComponent::EventTalkingFinished, GameObjectEventArgs(speaker, speaker));
}

void ConversationPresenter::finishLine()
{
    const ConversationSentence* sentence = m_sentence;
    Conversation* conversation = m_conversation;
    closeLine();
    // A handler of the finished line may have ended the conversation or moved it on.
    if (m_conversation != conversation || !isRunning() || m_phase != Phase::Idle)
        return;
    if (sentence->isChoice())
    {
        goOn(sentence->getNextBlockName());
        return;
    }
    if (++m_sentenceIndex < m_block->getSentences().size())
        read(m_block->getSentences()[m_sentenceIndex].get());
    else if (m_block->hasChoices())
        offerChoices();
    else
        goOn(m_block->getNextBlockName());
}

void ConversationPresenter::goOn(const ObjectName& next)
{
    if (!next.isValid())
    {
        stop();
        return;
    }
    // Checked when the conversation started; a block is never removed while it runs.
    enterBlock(m_conversation->getBlock(next));
}

void ConversationPresenter::offerChoices()
{
    if (!m_block->hasChoices())
    {
        goOn(m_block->getNextBlockName());
        return;
    }
    if (!g_multiChoicePresenter)
    {
        KORO_LOG_ERROR("The conversation '" + m_conversation->getNameAsString() +
                       "' ends: there is no presenter to offer the choices of the block '" +
                       m_block->getName().toString() + "'");
        stop();
        return;
    }
    m_phase = Phase::Choosing;
    m_chosen = nullptr;
    g_multiChoicePresenter->showMultiChoice();
}

// --- The manager ----------------------------------------------------------------------------------------------------

const ObjectName ConversationManager::EventConversationStarted("EventConversationStarted");
const ObjectName ConversationManager::EventConversationFinished("EventConversationFinished");

ConversationManager::ConversationManager()
    : Object(ObjectName("ConversationManager")), m_presenter(std::make_unique<ConversationPresenter>())
{
    addEvent(EventConversationStarted);
    addEvent(EventConversationFinished);
}

ConversationManager::~ConversationManager()
{
    // The presenter's last steps reach the conversations and the manager.
    m_presenter.reset();
    m_conversations.clear();
}

unsigned int ConversationManager::createAll(bool fromBinaryFiles, bool storeBinaryFiles)
{
    unsigned int added = 0;
    for (const std::string& file : StoryXml::findResourceFiles(fromBinaryFiles ? BinaryPattern : XmlPattern))
    {
        ConversationDesc desc;
        if (!(fromBinaryFiles ? desc.initFromBinFile(file) : desc.initFromXmlFile(file)))
            continue;
        if (!desc.getObjectName().isValid())
        {
            KORO_LOG_ERROR("Ignoring the conversation of '" + file + "': it has no name");
            continue;
        }
        if (!fromBinaryFiles && storeBinaryFiles)
            desc.storeAsBinFile(file.substr(0, file.size() - std::char_traits<char>::length(XmlSuffix)) + BinarySuffix);
        if (add(desc))
            ++added;
    }
    KORO_LOG_INFO(std::to_string(added) + " conversation(s) read");
    return added;
}

Conversation* ConversationManager::add(const ConversationDesc& desc)
{
    const ObjectName& name = desc.getObjectName();
    if (!name.isValid())
    {
        KORO_LOG_ERROR("Ignoring a conversation without a name");
        return nullptr;
    }
    if (Conversation* running = m_presenter->getConversation(); running && running->getName() == name)
    {
        KORO_LOG_WARNING("The conversation '" + name.toString() + "' runs and is not replaced");
        return nullptr;
    }
    std::unique_ptr<Conversation>& conversation = m_conversations[name];
    conversation = std::make_unique<Conversation>(desc);
    return conversation.get();
}

Conversation* ConversationManager::getByName(const ObjectName& name) const
{
    auto it = m_conversations.find(name);
    return it == m_conversations.end() ? nullptr : it->second.get();
}

bool ConversationManager::start(const ObjectName& name)
{
    Conversation* conversation = getByName(name);
    if (!conversation)
    {
        KORO_LOG_ERROR("There is no conversation named '" + name.toString() + "'");
        return false;
    }
    return m_presenter->start(conversation);
}

} // namespace Koro
