#pragma once
/// Quests: named records of a game's progress that scripts and the game read and change. A `Quest` holds checklist
/// items (named flags) and custom variables (named integers), each with the value it starts with and its current
/// one. The `QuestManager` singleton owns the quests by name; callers keep `Quest*` while the manager lives.
/// Main thread only.
///
/// The runtime creates the manager; the game hands it descriptions with `initFromObjectDesc`, which returns every
/// known quest to its start and then adds the description's quests, so that quests are reset even where no file is
/// read. A quest named again gets the description's items and variables added to its start, replacing the start of
/// those it has. Items and variables exist only as described: changing or reading an unknown one is refused with a
/// warning. For saved games, `getStateDesc` describes every quest's current values and `applyStateDesc` puts such
/// a description back over the quests' start.
///
/// XML ("*.quest_manager.xml"): a root "QuestManager" holding
/// `<Quest name="Global"><Item name="RelaxModusOn" done="false"/><Variable name="Count" type="int" value="0"/>
/// </Quest>`; "done" defaults to false, "type" to "int" (the one kind there is), "value" to 0. The binary form
/// ("quests.bin") is the description's file form.

#include "KoroSingleton.h"
#include "engine/core/ObjectName.h"
#include "engine/story/StoryFileDesc.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

struct QuestChecklistItemDesc
{
    ObjectName name;
    bool done = false;
};

struct QuestVariableDesc
{
    ObjectName name;
    int value = 0;
};

struct QuestDesc
{
    ObjectName name;
    std::vector<QuestChecklistItemDesc> checklist;
    std::vector<QuestVariableDesc> variables;
};

Serializer& operator&(Serializer& s, QuestChecklistItemDesc& item);
Serializer& operator&(Serializer& s, QuestVariableDesc& variable);
Serializer& operator&(Serializer& s, QuestDesc& quest);

class QuestManagerDesc : public StoryFileDesc
{
public:
    QuestManagerDesc();
    ~QuestManagerDesc() override;

    /// Empties the quests and the property map.
    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;

    /// In the order read.
    std::vector<QuestDesc>& getQuests() { return m_quests; }
    const std::vector<QuestDesc>& getQuests() const { return m_quests; }

private:
    std::vector<QuestDesc> m_quests;
};

class Quest
{
public:
    explicit Quest(const ObjectName& name);
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;
    ~Quest();

    const ObjectName& getName() const { return m_name; }

    bool hasChecklistItem(const ObjectName& item) const;
    /// False for an unknown item.
    bool isDone(const ObjectName& item) const;
    /// False, changing nothing, for an unknown item.
    bool setDone(const ObjectName& item, bool done);

    bool hasCustomVariable(const ObjectName& variable) const;
    /// 0 for an unknown variable.
    int getCustomIntVariable(const ObjectName& variable) const;
    /// False, changing nothing, for an unknown variable.
    bool setCustomIntVariable(const ObjectName& variable, int value);

    /// Adds the description's items and variables to the start, replacing the start of those the quest has, and
    /// sets them to it. The manager's operation; the description's name is not looked at.
    void addFromDesc(const QuestDesc& desc);
    /// Every item and variable back to its start.
    void reset();
    /// The current values, in the order described.
    QuestDesc getState() const;
    /// Sets the current values of the items and variables the quest has; the others are skipped with a warning.
    void applyState(const QuestDesc& state);

private:
    template <class V> struct Entry
    {
        ObjectName name;
        V start;
        V current;
    };
    template <class V> static Entry<V>* find(std::vector<Entry<V>>& entries, const ObjectName& name);
    template <class V> static const Entry<V>* find(const std::vector<Entry<V>>& entries, const ObjectName& name);
    void warnUnknown(const char* kind, const ObjectName& name) const;

    ObjectName m_name;
    std::vector<Entry<bool>> m_checklist;
    std::vector<Entry<int>> m_variables;
};

class QuestManager : public Singleton<QuestManager>
{
public:
    QuestManager();
    ~QuestManager();

    /// The quest of that name, or null; with `throwIfMissing`, an unknown name throws `UnknownObjectException`.
    Quest* getByName(const ObjectName& name, bool throwIfMissing = false) const;

    /// Every known quest back to its start, then the description's quests added; quests without a name are skipped
    /// with a warning.
    void initFromObjectDesc(const QuestManagerDesc& desc);

    /// Every quest's current values, for a saved game.
    QuestManagerDesc getStateDesc() const;
    /// Every quest back to its start, then the values of `state` set; quests, items and variables that are not
    /// known are skipped with a warning.
    void applyStateDesc(const QuestManagerDesc& state);

private:
    std::map<ObjectName, std::unique_ptr<Quest>> m_quests;
};

} // namespace Koro
