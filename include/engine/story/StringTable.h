#pragma once
/// Localised texts. A `StringTable` maps string ids to texts; the `StringMultiTable` singleton owns the tables by
/// name and fills them from the game's media for the current language. The runtime creates the multi-table, loads
/// the language's table files into it (XML or their binary form), and destroys it at the end; callers keep
/// `StringTable*` only while the multi-table lives. Main thread only.
///
/// XML: a root "StringTable" with the attribute "name" and one `<String id="ID_PLAYTIME">text</String>` per text,
/// read as UTF-8 with every blank kept (a text of blanks alone reads as empty). The binary form is the
/// description's file form. A later file naming a table that exists adds to it, its texts replacing those of the
/// same id, so that a language's files can override shared ones.
///
/// A lookup of an id that the table lacks answers with the id's own text and is written once per id and table to
/// the log "MissingStringsLogger" when that log exists; ids missed before the log is opened are written on their
/// next lookup after that.

#include "KoroSingleton.h"
#include "engine/core/ObjectName.h"
#include "engine/story/StoryFileDesc.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Koro
{

/// The stored form of one string table: its name is the description's object name.
class StringTableDesc : public StoryFileDesc
{
public:
    /// Id and text, in the order first set.
    using StringList = std::vector<std::pair<ObjectName, std::string>>;

    StringTableDesc();
    ~StringTableDesc() override;

    /// Empties the texts and the property map.
    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;
    /// Refuses, with the reason logged against the file, a root that is not a named "StringTable".
    TiXmlNode* getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document) override;
    using StoryFileDesc::getXmlRootNode;

    /// Replaces the text of an id already present, in its place, or appends it.
    void setString(const ObjectName& id, const std::string& text);
    const StringList& getStrings() const { return m_strings; }

private:
    StringList m_strings;
};

class StringTable
{
public:
    /// The log that receives the ids looked up in vain; the game opens it.
    static constexpr const char* MissingStringsLogName = "MissingStringsLogger";

    explicit StringTable(const ObjectName& name);
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;
    ~StringTable();

    const ObjectName& getName() const { return m_name; }

    /// Never logs: tools ask it for every id they know.
    bool hasString(const ObjectName& id) const;
    /// The text of `id`; when the table lacks it, the id's own text, with `*found` false and the id reported to the
    /// missing-strings log.
    std::string getString(const ObjectName& id, bool* found = nullptr) const;
    void setString(const ObjectName& id, const std::string& text);
    /// Adds the description's texts; the description's name is not looked at.
    void addStrings(const StringTableDesc& desc);

private:
    void reportMissing(const ObjectName& id) const;

    ObjectName m_name;
    std::unordered_map<ObjectName, std::string> m_strings;
    /// Ids already written to the missing-strings log, so that each appears there once.
    mutable std::unordered_set<ObjectName> m_reportedMissing;
};

class StringMultiTable : public Singleton<StringMultiTable>
{
public:
    StringMultiTable();
    ~StringMultiTable();

    /// The table of that name, or null.
    StringTable* getStringTable(const ObjectName& name);
    /// The table of that name, created empty when there is none; null for the invalid name.
    StringTable* createStringTable(const ObjectName& name);
    /// Adds the description's texts to the table of its name, creating it; null, with an error logged, when the
    /// description has no name.
    StringTable* addStringTable(const StringTableDesc& desc);

    /// Reads a table file and adds its texts. False, with an error naming the file, when the file cannot be read
    /// or is malformed; no table is created or changed then.
    bool loadFromXmlFile(const std::string& file, ResourceLoader* loader = nullptr);
    bool loadFromBinFile(const std::string& file, ResourceLoader* loader = nullptr);

    /// The text of `id` in the table `table`; without such a table, the id's own text with `*found` false.
    std::string getLocalizedString(const ObjectName& table, const ObjectName& id, bool* found = nullptr);

    /// Forgets every table, as before loading another language.
    void clear();

private:
    bool loadFromFile(const std::string& file, ResourceLoader* loader, bool binary);

    std::map<ObjectName, std::unique_ptr<StringTable>> m_tables;
};

} // namespace Koro
