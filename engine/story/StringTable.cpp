#include "engine/story/StringTable.h"

#include "KoroSerializerOperators.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"
#include "story/StoryXml.h"

#include <tinyxml.h>

namespace Koro
{

namespace
{

constexpr const char* RootElement = "StringTable";
constexpr const char* StringElement = "String";

} // namespace

StringTableDesc::StringTableDesc() : StoryFileDesc(RootElement, true) {}

StringTableDesc::~StringTableDesc() = default;

void StringTableDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_strings.clear();
}

void StringTableDesc::serialize(Serializer& serializer, unsigned int version)
{
    ObjectDesc::serialize(serializer, version);
    if (serializer.getMode() != Serializer::Load)
    {
        transferAll(serializer, m_strings);
        return;
    }
    // Read aside, so that a damaged stream leaves no half-read table behind.
    StringList strings;
    m_strings.clear();
    transferAll(serializer, strings);
    for (const auto& [id, text] : strings)
        setString(id, text);
}

void StringTableDesc::initFromXml(TiXmlNode* root)
{
    const TiXmlElement* table = beginXml(root, "a string table");
    if (!table)
        return;
    for (const TiXmlElement* entry = table->FirstChildElement(); entry; entry = entry->NextSiblingElement())
    {
        ObjectName id;
        if (entry->ValueStr() != StringElement)
            StoryXml::warnIgnored(entry, sourceFile());
        else if (!XmlHelper::getAttributeObjectName(entry, "id", id) || !id.isValid())
            KORO_LOG_WARNING(StoryXml::where(sourceFile(), entry) + ": ignoring a string without an id");
        else
            setString(id, StoryXml::textOf(entry));
    }
}

void StringTableDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    const std::string entryPad = indentation(indent + 1);
    out << pad << '<' << RootElement << " name=\"" << XmlHelper::escape(getObjectName().toString()) << "\">\n";
    for (const auto& [id, text] : m_strings)
        out << entryPad << '<' << StringElement << " id=\"" << XmlHelper::escape(id.toString()) << "\">"
            << XmlHelper::escape(text) << "</" << StringElement << ">\n";
    out << pad << "</" << RootElement << ">\n";
}

TiXmlNode* StringTableDesc::getXmlRootNode(const std::string& file, ResourceLoader* loader, TiXmlDocument& document)
{
    TiXmlNode* root = StoryFileDesc::getXmlRootNode(file, loader, document);
    ObjectName name;
    if (root && (!XmlHelper::getAttributeObjectName(root->ToElement(), "name", name) || !name.isValid()))
    {
        KORO_LOG_ERROR("Malformed XML in '" + file + "': the string table has no name");
        return nullptr;
    }
    return root;
}

void StringTableDesc::setString(const ObjectName& id, const std::string& text)
{
    for (auto& [key, value] : m_strings)
    {
        if (key == id)
        {
            value = text;
            return;
        }
    }
    m_strings.emplace_back(id, text);
}

StringTable::StringTable(const ObjectName& name) : m_name(name) {}

StringTable::~StringTable() = default;

bool StringTable::hasString(const ObjectName& id) const
{
    return m_strings.contains(id);
}

std::string StringTable::getString(const ObjectName& id, bool* found) const
{
    auto it = m_strings.find(id);
    if (found)
        *found = it != m_strings.end();
    if (it != m_strings.end())
        return it->second;
    reportMissing(id);
    return id.toString();
}

void StringTable::setString(const ObjectName& id, const std::string& text)
{
    m_strings[id] = text;
}

void StringTable::addStrings(const StringTableDesc& desc)
{
    for (const auto& [id, text] : desc.getStrings())
        setString(id, text);
}

void StringTable::reportMissing(const ObjectName& id) const
{
    if (m_reportedMissing.contains(id))
        return;
    LogManager* logs = LogManager::getInstancePtr();
    Log* log = logs ? logs->getLog(MissingStringsLogName) : nullptr;
    if (!log)
        return;
    log->logMessage(KORO_SOURCE_NAME, __LINE__, LogLevel::Warning,
                    "Missing string '" + id.toString() + "' in the string table '" + m_name.toString() + "'");
    m_reportedMissing.insert(id);
}

StringMultiTable::StringMultiTable() = default;

StringMultiTable::~StringMultiTable() = default;

StringTable* StringMultiTable::getStringTable(const ObjectName& name)
{
    auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second.get();
}

StringTable* StringMultiTable::createStringTable(const ObjectName& name)
{
    if (!name.isValid())
        return nullptr;
    auto& slot = m_tables[name];
    if (!slot)
        slot = std::make_unique<StringTable>(name);
    return slot.get();
}

StringTable* StringMultiTable::addStringTable(const StringTableDesc& desc)
{
    StringTable* table = createStringTable(desc.getObjectName());
    if (!table)
    {
        KORO_LOG_ERROR("Cannot add a string table without a name");
        return nullptr;
    }
    table->addStrings(desc);
    return table;
}

bool StringMultiTable::loadFromXmlFile(const std::string& file, ResourceLoader* loader)
{
    return loadFromFile(file, loader, false);
}

bool StringMultiTable::loadFromBinFile(const std::string& file, ResourceLoader* loader)
{
    return loadFromFile(file, loader, true);
}

bool StringMultiTable::loadFromFile(const std::string& file, ResourceLoader* loader, bool binary)
{
    StringTableDesc desc;
    if (!(binary ? desc.initFromBinFile(file, loader) : desc.initFromXmlFile(file, loader)))
        return false;
    if (!desc.getObjectName().isValid())
    {
        KORO_LOG_ERROR("Cannot use '" + file + "': the string table has no name");
        return false;
    }
    addStringTable(desc);
    return true;
}

std::string StringMultiTable::getLocalizedString(const ObjectName& table, const ObjectName& id, bool* found)
{
    if (StringTable* strings = getStringTable(table))
        return strings->getString(id, found);
    if (found)
        *found = false;
    return id.toString();
}

void StringMultiTable::clear()
{
    m_tables.clear();
}

} // namespace Koro
