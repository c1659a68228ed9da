#pragma once
/// The stored form of a level: its name, its properties (the default spawn point of the player) and the
/// descriptions of its game objects, each with its components and children. A level reads one from its file
/// when it becomes the main level, and keeps one of its own as the state it restores on return and that a save
/// game stores.
///
/// XML: `<Level name="...">` holding a "Properties" element and one "GameObject" element per top-level object.
/// Binary: the base's body followed by the object descriptions.

#include "engine/core/Coordinates.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectDesc.h"

#include <OgreVector.h>

#include <string>
#include <vector>

namespace Koro
{

class ResourceLoader;

class LevelDesc : public ObjectDesc
{
public:
    using GameObjectDescList = std::vector<refs::Ptr<GameObjectDesc>>;

    explicit LevelDesc(const ObjectName& name = ObjectName());
    ~LevelDesc() override;

    void setToDefault() override;
    void serialize(Serializer& serializer, unsigned int version) override;
    unsigned int getFileHeaderID() const override;
    /// Replaces the whole description; throws `Koro::Exception` for an object tree that nests too deeply.
    void initFromXml(TiXmlNode* root) override;
    void storeAsXml(std::ostream& out, unsigned int indent) override;

    /// Appends the game objects of an XML file: those under its root, or the root itself when it is a
    /// "GameObject". False, with the reason logged, when the file cannot be read or is malformed.
    bool addGameObjectsFromXmlFile(const std::string& file, ResourceLoader* loader);

    GameObjectDescList& getGameObjectDescs() { return m_objects; }
    const GameObjectDescList& getGameObjectDescs() const { return m_objects; }
    /// The description of that object name among the top-level ones, or null.
    refs::Ptr<GameObjectDesc> findGameObjectDesc(const ObjectName& name) const;

    Ogre::Vector3 getDefaultPlayerSpawnPosition() const;
    void setDefaultPlayerSpawnPosition(const Ogre::Vector3& position);
    Rotate getDefaultPlayerSpawnRotation() const;
    void setDefaultPlayerSpawnRotation(const Rotate& rotation);

private:
    /// Appends the "GameObject" children of `parent`.
    void readObjects(TiXmlNode* parent);

    GameObjectDescList m_objects;
};

} // namespace Koro
