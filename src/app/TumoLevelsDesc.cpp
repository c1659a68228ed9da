#include "TumoLevelsDesc.h"

#include "KoroSerializerOperators.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"

#include <tinyxml.h>

#include <set>

namespace Tumo
{

namespace
{
const char* const LevelElement = "Level";
const char* const NameAttribute = "name";
} // namespace

LevelsDesc::LevelsDesc() = default;

LevelsDesc::~LevelsDesc() = default;

void LevelsDesc::serialize(Koro::Serializer& serializer, unsigned int version)
{
    Koro::ObjectDesc::serialize(serializer, version);
    serializer& levelNames;
}

void LevelsDesc::initFromXml(TiXmlNode* node)
{
    levelNames.clear();
    if (!node)
        return;
    for (TiXmlNode* child = node->FirstChild(LevelElement); child; child = child->NextSibling(LevelElement))
    {
        const TiXmlElement* element = child->ToElement();
        if (!element)
            continue;
        std::string name;
        Koro::XmlHelper::getAttributeString(element, NameAttribute, name);
        levelNames.push_back(name);
    }
}

std::string LevelsDesc::findProblem() const
{
    if (levelNames.empty())
        return "it lists no level";
    // Levels are told apart by the hash of their names, so two texts of one hash are the same level.
    std::set<Koro::ObjectName> seen;
    unsigned int position = 0;
    for (const std::string& name : levelNames)
    {
        ++position;
        // "0x0" reads back as the invalid name as well as the empty text does.
        if (!Koro::ObjectName(name).isValid())
            return "level " + std::to_string(position) + " has no name";
        if (!seen.insert(Koro::ObjectName(name)).second)
            return "level '" + name + "' is listed twice";
    }
    return {};
}

} // namespace Tumo
