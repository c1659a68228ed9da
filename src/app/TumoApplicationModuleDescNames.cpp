// The lists of descriptive names for the people who write the game's texts: every text id that names an
// interactive object in the levels' description files, with its text from the string table "Interface", and those
// that the table lacks.

#include "TumoApplicationModule.h"
#include "TumoSharedNames.h"

#include "engine/core/ComponentDesc.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ResourceLoader.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/Level.h"
#include "engine/scene/LevelDesc.h"
#include "engine/scene/LevelManager.h"
#include "engine/story/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Tumo
{

namespace
{

/// The sources of a level's objects are read from "<name>/descriptions/<name><suffix>" in the levels' sources folder,
/// for each of these suffixes in this order.
const char* const DescriptionsFolder = "/descriptions/";
const char* const DescriptionSuffixes[] = {
    ".iactors.level.xml", ".characters.level.xml",  ".flocks.level.xml",  ".lights.level.xml",
    ".cameras.level.xml", ".soundpoints.level.xml", ".objects.level.xml", ".savegame.objects.level.xml",
};

const Koro::ObjectName InteractionTypeName("Interaction");
/// The text form of the empty name: an interaction without a descriptive name.
const char* const NoName = "0x0";
const char* const MissingValue = "MISSING_VALUE";
const char* const MissingListFile = "missing_descNames.csv";
const char* const AllListFile = "all_descNames.csv";
const char Separator = ';';

/// Writes the rows in the one line form of both lists; `withText` false writes only the rows the table lacks.
bool writeList(const std::string& path, const std::vector<DescNameRecord>& rows, const Koro::StringTable* table,
               bool withText)
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    for (const DescNameRecord& row : rows)
    {
        const Koro::ObjectName id(row.descName);
        const bool known = table && table->hasString(id);
        if (known && !withText)
            continue;
        out << row.descName << Separator << (known ? table->getString(id) : MissingValue) << Separator << row.spare2
            << Separator << row.tableName << Separator << (row.flag ? 1 : 0) << Separator << row.spare3 << '\n';
    }
    out.close();
    return !out.fail();
}

} // namespace

void TumoApplicationModule::collectDescNames(refs::Ptr<Koro::GameObjectDesc> desc, std::vector<DescNameRecord>& rows)
{
    if (desc.isNull())
        return;
    for (const refs::Ptr<Koro::ComponentDesc>& component : desc->getComponentDescs())
    {
        if (component.isNull() || component->getTypeName() != InteractionTypeName)
            continue;
        const auto* interaction = dynamic_cast<const Koro::InteractionComponentDesc*>(component.get());
        if (!interaction)
            continue;
        const std::string text = interaction->getDescriptiveName().toString();
        if (text == NoName)
            continue;
        if (std::any_of(rows.begin(), rows.end(), [&text](const DescNameRecord& row) { return row.descName == text; }))
            continue;
        DescNameRecord row;
        row.descName = text;
        row.tableName = InterfaceStringTable.toString();
        rows.push_back(row);
    }
    for (const refs::Ptr<Koro::GameObjectDesc>& child : desc->getChildren())
        collectDescNames(child, rows);
}

void TumoApplicationModule::createDescNameCSVs()
{
    std::vector<DescNameRecord> rows;
    for (const auto& [levelName, level] : Koro::LevelManager::getInstance().getObjectMap())
    {
        const std::string name = level->getLevelName();
        Koro::LevelDesc levelDesc;
        Koro::ObjectDesc::ms_StoreAsBinFileEnabled = false;
        for (const char* suffix : DescriptionSuffixes)
        {
            const std::string path = LevelSourcesFolder + name + DescriptionsFolder + name + suffix;
            std::ifstream test(path);
            if (!test)
                continue;
            Koro::DefaultResourceLoader loader;
            levelDesc.addGameObjectsFromXmlFile(path, &loader);
        }
        for (const refs::Ptr<Koro::GameObjectDesc>& object : levelDesc.getGameObjectDescs())
            collectDescNames(object, rows);
    }

    Koro::StringMultiTable* tables = Koro::StringMultiTable::getInstancePtr();
    const Koro::StringTable* table = tables ? tables->getStringTable(InterfaceStringTable) : nullptr;
    if (!table)
        KORO_LOG_WARNING("There is no string table 'Interface': every descriptive name is listed as missing");
    // Both lists go into the folder the game works in, beside the sources they were read from.
    for (const auto& [file, withText] : {std::pair{MissingListFile, false}, std::pair{AllListFile, true}})
    {
        const std::string path = std::filesystem::absolute(file).string();
        if (writeList(file, rows, table, withText))
            KORO_LOG_INFO("Wrote the list of descriptive names '" + path + "'");
        else
            KORO_LOG_ERROR("Cannot write the list of descriptive names '" + path + "'");
    }
}

} // namespace Tumo
