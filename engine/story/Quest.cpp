#include "engine/story/Quest.h"

#include "KoroSerializerOperators.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

#include <utility>

namespace Koro
{

namespace
{

constexpr const char* SourceFile = "engine\\story\\Quest";
constexpr const char* RootElement = "QuestManager";
constexpr const char* QuestElement = "Quest";
constexpr const char* ItemElement = "Item";
constexpr const char* VariableElement = "Variable";
constexpr const char* IntType = "int";

/// Reads an optional attribute into `out`; a present one that is not a value of the type is reported and leaves
/// `out` as it was.
template <class V>
void readOptional(const TiXmlElement* element, const char* attribute, V& out, const std::string& file,
                  bool (*get)(const TiXmlElement*, const char*, V&))
{
    if (element->Attribute(attribute) && !get(element, attribute, out))
        KORO_LOG_WARNING(StoryXml::where(file, element) + ": the attribute \"" + attribute + "\" has the wrong form '" +
                         element->Attribute(attribute) + "'");
}

QuestDesc readQuest(const TiXmlElement* element, const std::string& file)
{
    QuestDesc quest;
    quest.name = StoryXml::entryName(element, file);
    for (const TiXmlElement* entry = element->FirstChildElement(); entry; entry = entry->NextSiblingElement())
    {
        if (entry->ValueStr() == ItemElement)
        {
            QuestChecklistItemDesc item;
            item.name = StoryXml::entryName(entry, file);
            readOptional(entry, "done", item.done, file, &XmlHelper::getAttributeBool);
            if (item.name.isValid())
                quest.checklist.push_back(item);
        }
        else if (entry->ValueStr() == VariableElement)
        {
            QuestVariableDesc variable;
            variable.name = StoryXml::entryName(entry, file);
            std::string type = IntType;
            XmlHelper::getAttributeString(entry, "type", type);
            if (type != IntType)
            {
                KORO_LOG_WARNING(StoryXml::where(file, entry) + ": ignoring a variable of the unknown type '" + type +
                                 "'");
                continue;
            }
            readOptional(entry, "value", variable.value, file, &XmlHelper::getAttributeInt);
            if (variable.name.isValid())
                quest.variables.push_back(variable);
        }
        else
        {
            StoryXml::warnIgnored(entry, file);
        }
    }
    return quest;
}

} // namespace

Serializer& operator&(Serializer& s, QuestChecklistItemDesc& item)
{
    return transferAll(s, item.name, item.done);
}

Serializer& operator&(Serializer& s, QuestVariableDesc& variable)
{
    return transferAll(s, variable.name, variable.value);
}

Serializer& operator&(Serializer& s, QuestDesc& quest)
{
    return transferAll(s, quest.name, quest.checklist, quest.variables);
}

QuestManagerDesc::QuestManagerDesc() : StoryFileDesc(RootElement, true) {}

QuestManagerDesc::~QuestManagerDesc() = default;

void QuestManagerDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_quests.clear();
}

void QuestManagerDesc::serialize(Serializer& serializer, unsigned int version)
{
    ObjectDesc::serialize(serializer, version);
    // The game hands the description on whether reading succeeded or not: no half-read quests to be added.
    transferWhole(serializer, m_quests);
}

void QuestManagerDesc::initFromXml(TiXmlNode* root)
{
    const TiXmlElement* manager = beginXml(root, "a quest list");
    if (!manager)
        return;
    StoryXml::forEachChild(manager, QuestElement, sourceFile(),
                           [&](const TiXmlElement* element)
                           {
                               QuestDesc quest = readQuest(element, sourceFile());
                               if (quest.name.isValid())
                                   m_quests.push_back(std::move(quest));
                           });
}

void QuestManagerDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    const std::string questPad = indentation(indent + 1);
    const std::string entryPad = indentation(indent + 2);
    out << pad << '<' << RootElement;
    if (getObjectName().isValid())
        out << " name=\"" << XmlHelper::escape(getObjectName().toString()) << '"';
    out << ">\n";
    for (const QuestDesc& quest : m_quests)
    {
        out << questPad << '<' << QuestElement << " name=\"" << XmlHelper::escape(quest.name.toString()) << "\">\n";
        for (const QuestChecklistItemDesc& item : quest.checklist)
            out << entryPad << '<' << ItemElement << " name=\"" << XmlHelper::escape(item.name.toString())
                << "\" done=\"" << (item.done ? "true" : "false") << "\"/>\n";
        for (const QuestVariableDesc& variable : quest.variables)
            out << entryPad << '<' << VariableElement << " name=\"" << XmlHelper::escape(variable.name.toString())
                << "\" type=\"" << IntType << "\" value=\"" << variable.value << "\"/>\n";
        out << questPad << "</" << QuestElement << ">\n";
    }
    out << pad << "</" << RootElement << ">\n";
}

Quest::Quest(const ObjectName& name) : m_name(name) {}

Quest::~Quest() = default;

template <class V> const Quest::Entry<V>* Quest::find(const std::vector<Entry<V>>& entries, const ObjectName& name)
{
    for (const Entry<V>& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

template <class V> Quest::Entry<V>* Quest::find(std::vector<Entry<V>>& entries, const ObjectName& name)
{
    return const_cast<Entry<V>*>(find(std::as_const(entries), name));
}

void Quest::warnUnknown(const char* kind, const ObjectName& name) const
{
    KORO_LOG_WARNING("The quest '" + m_name.toString() + "' has no " + kind + " '" + name.toString() + "'");
}

bool Quest::hasChecklistItem(const ObjectName& item) const
{
    return find(m_checklist, item) != nullptr;
}

bool Quest::isDone(const ObjectName& item) const
{
    if (const Entry<bool>* entry = find(m_checklist, item))
        return entry->current;
    warnUnknown("checklist item", item);
    return false;
}

bool Quest::setDone(const ObjectName& item, bool done)
{
    Entry<bool>* entry = find(m_checklist, item);
    if (!entry)
    {
        warnUnknown("checklist item", item);
        return false;
    }
    entry->current = done;
    return true;
}

bool Quest::hasCustomVariable(const ObjectName& variable) const
{
    return find(m_variables, variable) != nullptr;
}

int Quest::getCustomIntVariable(const ObjectName& variable) const
{
    if (const Entry<int>* entry = find(m_variables, variable))
        return entry->current;
    warnUnknown("custom variable", variable);
    return 0;
}

bool Quest::setCustomIntVariable(const ObjectName& variable, int value)
{
    Entry<int>* entry = find(m_variables, variable);
    if (!entry)
    {
        warnUnknown("custom variable", variable);
        return false;
    }
    entry->current = value;
    return true;
}

void Quest::addFromDesc(const QuestDesc& desc)
{
    for (const QuestChecklistItemDesc& item : desc.checklist)
    {
        if (Entry<bool>* entry = find(m_checklist, item.name))
            entry->start = entry->current = item.done;
        else if (item.name.isValid())
            m_checklist.push_back({item.name, item.done, item.done});
    }
    for (const QuestVariableDesc& variable : desc.variables)
    {
        if (Entry<int>* entry = find(m_variables, variable.name))
            entry->start = entry->current = variable.value;
        else if (variable.name.isValid())
            m_variables.push_back({variable.name, variable.value, variable.value});
    }
}

void Quest::reset()
{
    for (Entry<bool>& entry : m_checklist)
        entry.current = entry.start;
    for (Entry<int>& entry : m_variables)
        entry.current = entry.start;
}

QuestDesc Quest::getState() const
{
    QuestDesc state;
    state.name = m_name;
    for (const Entry<bool>& entry : m_checklist)
        state.checklist.push_back({entry.name, entry.current});
    for (const Entry<int>& entry : m_variables)
        state.variables.push_back({entry.name, entry.current});
    return state;
}

void Quest::applyState(const QuestDesc& state)
{
    for (const QuestChecklistItemDesc& item : state.checklist)
        setDone(item.name, item.done);
    for (const QuestVariableDesc& variable : state.variables)
        setCustomIntVariable(variable.name, variable.value);
}

QuestManager::QuestManager() = default;

QuestManager::~QuestManager() = default;

Quest* QuestManager::getByName(const ObjectName& name, bool throwIfMissing) const
{
    auto it = m_quests.find(name);
    if (it != m_quests.end())
        return it->second.get();
    if (throwIfMissing)
        KORO_THROW(UnknownObjectException, "There is no quest named '" + name.toString() + "'", __LINE__,
                   "Koro::QuestManager::getByName", SourceFile, 0);
    return nullptr;
}

void QuestManager::initFromObjectDesc(const QuestManagerDesc& desc)
{
    for (auto& [name, quest] : m_quests)
        quest->reset();
    for (const QuestDesc& questDesc : desc.getQuests())
    {
        if (!questDesc.name.isValid())
        {
            KORO_LOG_WARNING("Ignoring a quest without a name");
            continue;
        }
        std::unique_ptr<Quest>& quest = m_quests[questDesc.name];
        if (!quest)
            quest = std::make_unique<Quest>(questDesc.name);
        quest->addFromDesc(questDesc);
    }
}

QuestManagerDesc QuestManager::getStateDesc() const
{
    QuestManagerDesc state;
    for (const auto& [name, quest] : m_quests)
        state.getQuests().push_back(quest->getState());
    return state;
}

void QuestManager::applyStateDesc(const QuestManagerDesc& state)
{
    for (auto& [name, quest] : m_quests)
        quest->reset();
    for (const QuestDesc& questState : state.getQuests())
    {
        if (Quest* quest = getByName(questState.name))
            quest->applyState(questState);
        else
            KORO_LOG_WARNING("Ignoring the state of the unknown quest '" + questState.name.toString() + "'");
    }
}

} // namespace Koro
