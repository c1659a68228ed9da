#include "engine/scene/LevelDesc.h"

#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/Serializer.h"
#include "engine/core/XmlHelper.h"

#include <tinyxml.h>

#include <exception>

namespace Koro
{

namespace
{

constexpr const char* LevelElement = "Level";
constexpr const char* GameObjectElement = "GameObject";
const ObjectName SpawnPositionKey("m_DefaultPlayerSpawnPosition");
const ObjectName SpawnRotationKey("m_DefaultPlayerSpawnRotation");
const unsigned int LevelDescFileID = ObjectName::hashOf("LevelDesc");

const ObjectName& levelTypeName()
{
    static const ObjectName name(LevelElement);
    return name;
}

} // namespace

LevelDesc::LevelDesc(const ObjectName& name)
{
    setObjectName(name);
    setTypeName(levelTypeName());
}

LevelDesc::~LevelDesc() = default;

void LevelDesc::setToDefault()
{
    ObjectDesc::setToDefault();
    m_objects.clear();
}

void LevelDesc::serialize(Serializer& s, unsigned int version)
{
    ObjectDesc::serialize(s, version);
    unsigned int count = Serializer::countOf(m_objects.size());
    s.transfer(count);
    if (s.getMode() == Serializer::Load)
    {
        s.expectItems(count, "game object descriptions");
        m_objects.clear();
        for (unsigned int i = 0; i < count; ++i)
        {
            refs::Ptr<GameObjectDesc> object = refs::makePtr<GameObjectDesc>();
            object->serialize(s, version);
            m_objects.push_back(object);
        }
        return;
    }
    for (const refs::Ptr<GameObjectDesc>& object : m_objects)
        object->serialize(s, version);
}

unsigned int LevelDesc::getFileHeaderID() const
{
    return LevelDescFileID;
}

void LevelDesc::initFromXml(TiXmlNode* root)
{
    setToDefault();
    if (!root)
        return;
    ObjectDesc::initFromXml(root);
    readObjects(root);
}

void LevelDesc::readObjects(TiXmlNode* parent)
{
    for (TiXmlElement* element = parent->FirstChildElement(GameObjectElement); element;
         element = element->NextSiblingElement(GameObjectElement))
    {
        refs::Ptr<GameObjectDesc> object = refs::makePtr<GameObjectDesc>();
        object->initFromXml(element);
        m_objects.push_back(object);
    }
}

void LevelDesc::storeAsXml(std::ostream& out, unsigned int indent)
{
    const std::string pad = indentation(indent);
    out << pad << '<' << LevelElement << " name=\"" << XmlHelper::escape(getObjectName().toString()) << "\">\n";
    storePropertiesAsXml(out, indent + 1);
    for (const refs::Ptr<GameObjectDesc>& object : m_objects)
        object->storeAsXml(out, indent + 1);
    out << pad << "</" << LevelElement << ">\n";
}

bool LevelDesc::addGameObjectsFromXmlFile(const std::string& file, ResourceLoader* loader)
{
    TiXmlDocument document;
    TiXmlNode* root = getXmlRootNode(file, loader, document);
    if (!root)
        return false;
    try
    {
        if (root->ValueStr() == GameObjectElement)
        {
            refs::Ptr<GameObjectDesc> object = refs::makePtr<GameObjectDesc>();
            object->initFromXml(root);
            m_objects.push_back(object);
        }
        else
            readObjects(root);
    }
    catch (const std::exception& e)
    {
        KORO_LOG_ERROR("Cannot read the game objects of '" + file + "': " + e.what());
        return false;
    }
    return true;
}

refs::Ptr<GameObjectDesc> LevelDesc::findGameObjectDesc(const ObjectName& name) const
{
    for (const refs::Ptr<GameObjectDesc>& object : m_objects)
        if (object->getObjectName() == name)
            return object;
    return refs::Ptr<GameObjectDesc>();
}

Ogre::Vector3 LevelDesc::getDefaultPlayerSpawnPosition() const
{
    return fromString<Ogre::Vector3>(get(SpawnPositionKey));
}

void LevelDesc::setDefaultPlayerSpawnPosition(const Ogre::Vector3& position)
{
    set(SpawnPositionKey, toString(position));
}

Rotate LevelDesc::getDefaultPlayerSpawnRotation() const
{
    return fromString<Rotate>(get(SpawnRotationKey));
}

void LevelDesc::setDefaultPlayerSpawnRotation(const Rotate& rotation)
{
    set(SpawnRotationKey, toString(rotation));
}

} // namespace Koro
