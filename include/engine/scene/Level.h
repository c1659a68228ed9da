#pragma once
/// A level: a registry of game objects (`GameObjectManager`) that the level manager builds from the level's
/// files when it becomes the main level and takes down when another does. The level manager creates levels by
/// name and owns them; a level owns the objects it created, and objects are moved between levels by remove and
/// add.
///
/// Files. A level made by the level manager is loaded from a file ("<name>.level.xml", or "<name>.level.bin" when
/// the environment asks for binary files) in the folder the `LevelEnvironment` names; a level made in code is
/// not (`setLoadingFromFile(false)`). Before it is first built, the environment adds its resource group.
///
/// State. When the level is left it keeps a description of its owned objects of save behaviour
/// `SaveGameBehaviour::KeepState` and then destroys the objects it owns; objects it does not own stay. On
/// return, each kept description is applied to the object of its name built from the files, or builds the
/// object when the files have none. A description given with `setSaveGameLevelDesc` (a loaded game's, or empty
/// to forget) takes the place of what the level would keep when it is next left.
///
/// Cameras. The camera stack's top is the active camera. A game object with a camera component that comes into
/// a level without an active camera becomes the active one; a camera that leaves the level leaves the stack.

#include "KoroFixedArray.h"
#include "KoroProperty.h"
#include "engine/core/Coordinates.h"
#include "engine/scene/GameObjectManager.h"
#include "engine/scene/LevelDesc.h"

#include <OgreVector.h>

#include <string>
#include <vector>

namespace Koro
{

class ObjectDesc;
class ResourceLoader;

/// What the application tells levels about their files and resources. The application owns it and hands it to
/// the level manager.
class LevelEnvironment
{
public:
    virtual ~LevelEnvironment();

    /// The folder of the level's files; empty for the loader's own folders.
    virtual std::string getLevelFolder(const ObjectName& levelName) = 0;
    /// Whether levels are read from their binary descriptions.
    virtual bool getLoadFromBinaryFiles() = 0;
    /// The loader that reads the files; null for the default loader.
    virtual ResourceLoader* getResourceLoader() = 0;
    /// Adds the resource group named as the level over its folder and lets the game set it up. Called once per
    /// level, before the level is first built.
    virtual void setupLevelResources(const ObjectName& levelName, const std::string& folder) = 0;
};

/// Settings of the world geometry, which nothing builds here; kept for the game to read back.
class WorldGeometry
{
public:
    /// The kind of world geometry the scene manager builds; 0 for none in particular.
    static int ms_WorldGeometryType;
    static void setCreateStaticActors(bool create) { ms_createStaticActors = create; }
    static bool getCreateStaticActors() { return ms_createStaticActors; }

private:
    static bool ms_createStaticActors;
};

class Level : public GameObjectManager
{
public:
    using CameraStack = FixedArray32<GameObject*, 16>;

    static GenericBitMaskProperty<Level, unsigned int> WorldGeometryVisibilityFlags;
    /// The ground area a screen spans around the active camera, in world units, for `pickWorldPosition`.
    static const Ogre::Vector2 PickedGroundSpan;

    /// Whether the engine shows a loading picture of its own while a level loads; it has none to show.
    static void setDisplayLoadingImage(bool display) { ms_displayLoadingImage = display; }
    static bool getDisplayLoadingImage() { return ms_displayLoadingImage; }
    /// Puts the levels' process-wide settings back to a new process's, the world geometry's included.
    static void restoreDefaults();

    explicit Level(const ObjectDesc& desc);
    ~Level() override;

    const ObjectName& getTypeName() const override;
    std::list<Property*> getPropertyList() const override;
    std::string getLevelName() const { return getName().toString(); }

    bool isLoadingFromFile() const { return m_loadingFromFile; }
    void setLoadingFromFile(bool fromFile) { m_loadingFromFile = fromFile; }
    /// The level's description file in the folder the environment names (null: the loader's folders).
    std::string getDescFileName(LevelEnvironment* environment) const;
    /// The level's description read from its file; null, with the reason logged, when it cannot be read. While the
    /// file holds the same bytes, every call gives the same description, which the level keeps: callers only read it.
    refs::Ptr<LevelDesc> readLevelDesc(LevelEnvironment* environment) const;

    /// The state the level restores when it is next built; an empty pointer forgets it.
    void setSaveGameLevelDesc(refs::Ptr<LevelDesc> desc);
    refs::Ptr<LevelDesc> getSaveGameLevelDesc() const { return m_keptState; }
    /// A description of the level's owned objects of save behaviour `SaveGameBehaviour::KeepState` as they are now.
    refs::Ptr<LevelDesc> createSaveGameLevelDesc() const;

    const Ogre::Vector3& getDefaultPlayerSpawnPosition() const { return m_spawnPosition; }
    const Rotate& getDefaultPlayerSpawnRotation() const { return m_spawnRotation; }

    // Cameras.
    CameraStack& getCameraStack() { return m_cameras; }
    /// The top of the camera stack, or null.
    GameObject* getActiveCamera() const;
    /// Puts the camera in the place of the active one, or on the empty stack. Null, and an object the level does
    /// not hold, are refused with an error.
    void setActiveCamera(GameObject* camera);
    /// Makes the level's object of that name the active camera above the current one; false, with a logged
    /// error, for an unknown name or a full stack.
    bool pushCameraName(const ObjectName& name);
    /// Takes the active camera off the stack; the one below becomes active at once. Null for an empty stack.
    GameObject* popCamera(bool immediately);

    /// The point of the ground plane (y = 0) shown at a fraction of the screen (0 to 1 on each axis) by the active
    /// camera, which looks straight down on it; ZERO without an active camera or outside the screen.
    Ogre::Vector3 pickWorldPosition(const Ogre::Vector2& relative) const;
    /// The ground is flat.
    float getHeightAt(const Ogre::Vector3& position) const;

    unsigned int getWorldGeometryVisibilityFlags() const { return m_worldGeometryVisibilityFlags; }
    void setWorldGeometryVisibilityFlags(unsigned int flags) { m_worldGeometryVisibilityFlags = flags; }

    /// Updates the active objects on that clock, lower priorities first.
    void update(const ObjectName& clock, float seconds);

    /// For the level manager's change of the main level: keep the state and destroy the owned objects.
    void _leave();
    /// For the level manager: build from the file's description (null for a level made in code) and the kept
    /// state, then tell every component that the level is built.
    void _build(const LevelDesc* fileDesc, LevelEnvironment* environment);

protected:
    void onObjectEntered(GameObject& object) override;
    void onObjectLeaving(GameObject& object) override;
    void onComponentEntered(GameObject& object, Component& component) override;
    void onComponentLeaving(GameObject& object, Component& component) override;
    void onDestroy() override;

private:
    void buildObject(const GameObjectDesc& desc, GameObject* parent);
    void applyKeptState(const LevelDesc& state);
    void offerCamera(GameObject& object);
    void dropCamera(GameObject& object);

    static bool ms_displayLoadingImage;

    CameraStack m_cameras;
    refs::Ptr<LevelDesc> m_keptState;
    /// The description last read from the file, with the file's name, form and bytes it was read from.
    mutable refs::Ptr<LevelDesc> m_readDesc;
    mutable std::string m_readFile;
    mutable bool m_readBinary = false;
    mutable std::vector<unsigned char> m_readBytes;
    /// Set by `setSaveGameLevelDesc`: the given state stands until the level has been built or left.
    bool m_stateGiven = false;
    bool m_loadingFromFile = true;
    bool m_resourcesSetUp = false;
    Ogre::Vector3 m_spawnPosition = Ogre::Vector3::ZERO;
    Rotate m_spawnRotation;
    unsigned int m_worldGeometryVisibilityFlags = 0;
    /// The objects of one clock in update order, kept while no object comes or goes and none changes its clock
    /// or priority: sorting them anew in every frame would cost more than the updates.
    struct UpdateOrder
    {
        ObjectName clock;
        std::vector<GameObject*> objects;
        std::uint64_t membershipSerial = 0;
        std::uint64_t objectSerial = 0;
    };
    const UpdateOrder& updateOrderOf(const ObjectName& clock);

    std::vector<UpdateOrder> m_updateOrders;
    /// Grows with every object that enters or leaves.
    std::uint64_t m_membershipSerial = 1;
    std::vector<GameObject*> m_updateOrder;
};

} // namespace Koro
