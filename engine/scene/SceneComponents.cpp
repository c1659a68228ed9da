#include "engine/scene/SceneComponents.h"

#include "KoroComponentFactory.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ActorControllerComponent.h"
#include "engine/scene/InteractionComponent.h"
#include "engine/scene/ObjectInventoryComponent.h"
#include "engine/scene/PlayerActionComponent.h"
#include "engine/story/StringTable.h"

#include <array>

namespace Koro
{

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;
/// What a mask property holds until told otherwise: the default group.
constexpr unsigned int DefaultVisibilityFlags = 1;

/// The types that are nothing but what they hold: the node every object has and the parts of a camera.
struct HeldType
{
    const char* typeName;
    unsigned int typeID;
    const HeldPropertyTable& (*properties)();
};

const HeldPropertyTable& sceneNodeProperties()
{
    static const HeldPropertyTable table("SceneNode", {
                                                          {"Scale", HeldValue::Vector3, "1 1 1"},
                                                          {"Visible", HeldValue::Bool, "true"},
                                                      });
    return table;
}

const HeldPropertyTable& freeCameraControllerProperties()
{
    static const HeldPropertyTable table("FreeCameraController", {
                                                                     {"MoveSpeed", HeldValue::Float, "100"},
                                                                     {"TurnSpeed", HeldValue::Degree, "90"},
                                                                 });
    return table;
}

const HeldPropertyTable& freeCameraInputProperties()
{
    static const HeldPropertyTable table("FreeCameraInput", {
                                                                {"MouseSensitivity", HeldValue::Float, "1"},
                                                            });
    return table;
}

const HeldPropertyTable& followCameraControllerProperties()
{
    static const HeldPropertyTable table("FollowCameraController",
                                         {
                                             {"Player", HeldValue::Name, ""},
                                             {"DesiredPitch", HeldValue::Degree, "0"},
                                             {"DesiredDistance", HeldValue::Float, "500"},
                                             {"CameraControllerType", HeldValue::Text, ""},
                                             {"WorldCollisionEnabled", HeldValue::Bool, "true"},
                                             {"MovementCameraDependent", HeldValue::Bool, "true"},
                                         });
    return table;
}

const HeldPropertyTable& followCameraInputProperties()
{
    static const HeldPropertyTable table("FollowCameraInput", {
                                                                  {"InputConnected", HeldValue::Bool, "false"},
                                                                  {"SensitivityMotion", HeldValue::Float, "1"},
                                                                  {"SensitivityRotation", HeldValue::Vector2, "1 1"},
                                                              });
    return table;
}

const HeldPropertyTable& editorCameraInputProperties()
{
    static const HeldPropertyTable table("EditorCameraInput", {
                                                                  {"EditInputConnected", HeldValue::Bool, "false"},
                                                              });
    return table;
}

constexpr std::array<HeldType, 6> HeldTypes = {{
    {"SceneNode", ComponentTypeID::SceneNode, &sceneNodeProperties},
    {"FreeCameraController", ComponentTypeID::FreeCameraController, &freeCameraControllerProperties},
    {"FreeCameraInput", ComponentTypeID::FreeCameraInput, &freeCameraInputProperties},
    {"FollowCameraController", ComponentTypeID::FollowCameraController, &followCameraControllerProperties},
    {"FollowCameraInput", ComponentTypeID::FollowCameraInput, &followCameraInputProperties},
    {"EditorCameraInput", ComponentTypeID::EditorCameraInput, &editorCameraInputProperties},
}};

const HeldPropertyTable& cameraProperties()
{
    static const HeldPropertyTable table("Camera", {
                                                       {"NearClipDistance", HeldValue::Float, "1"},
                                                       {"FarClipDistance", HeldValue::Float, "10000"},
                                                       {"FieldOfView", HeldValue::Degree, "45"},
                                                       {"ShadowDistance", HeldValue::Float, "0"},
                                                   });
    return table;
}

namespace EntitySlot
{
enum : std::size_t
{
    MeshName,
    MaterialName
};
}

const HeldPropertyTable& entityProperties()
{
    static const HeldPropertyTable table("Entity", {
                                                       {"MeshName", HeldValue::Text, ""},
                                                       {"MaterialName", HeldValue::Text, ""},
                                                   });
    return table;
}

const HeldPropertyTable& lightProperties()
{
    static const HeldPropertyTable table("Light", {
                                                      {"DiffuseColour", HeldValue::Colour, "1 1 1 1"},
                                                      {"Range", HeldValue::Float, "1000"},
                                                  });
    return table;
}

const HeldPropertyTable& particleSystemProperties()
{
    static const HeldPropertyTable table("ParticleSystem", {
                                                               {"TemplateName", HeldValue::Text, ""},
                                                           });
    return table;
}

namespace ItemSlot
{
enum : std::size_t
{
    GFXName,
    InventoryDescriptiveName,
    DefaultInventoryInteractionCursor,
    DefaultInventoryInteractionName
};
}

const HeldPropertyTable& itemProperties()
{
    static const HeldPropertyTable table("Item", {
                                                     {"GFXName", HeldValue::Text, ""},
                                                     {"InventoryDescriptiveName", HeldValue::Name, ""},
                                                     {"DefaultInventoryInteractionCursor", HeldValue::Name, ""},
                                                     {"DefaultInventoryInteractionName", HeldValue::Name, ""},
                                                 });
    return table;
}

namespace TalkSlot
{
enum : std::size_t
{
    TalkColor,
    StringTableName
};
}

const HeldPropertyTable& talkProperties()
{
    static const HeldPropertyTable table("Talk", {
                                                     {"TalkColor", HeldValue::Colour, "1 1 1 1"},
                                                     {"StringTableName", HeldValue::Name, ""},
                                                 });
    return table;
}

/// The talkers' shared settings.
struct TalkSettings
{
    UVector2 textPositions[TalkComponent::TextPositionCount];
    bool textColorsEnabled = true;
    bool subtitlesEnabled = true;
};
TalkSettings g_talk;

} // namespace

void registerSceneComponents(ComponentProvider& provider)
{
    for (const HeldType& type : HeldTypes)
        provider.registerFactory(new HeldComponentFactory(type.typeName, type.typeID, type.properties()));
    provider.registerFactory(new ComponentFactory<CameraComponent>);
    provider.registerFactory(new ComponentFactory<EntityComponent>);
    provider.registerFactory(new ComponentFactory<LightComponent>);
    provider.registerFactory(new ComponentFactory<ParticleSystemComponent>);
    provider.registerFactory(new ComponentFactory<ItemComponent>);
    provider.registerFactory(new ComponentFactory<TalkComponent>);
    provider.registerFactory(new ComponentFactory<InteractionComponent>);
    provider.registerFactory(new ComponentFactory<PlayerActionComponent>);
    provider.registerFactory(new ComponentFactory<ObjectInventoryComponent>);
    provider.registerFactory(new ComponentFactory<ActorControllerComponent>);
}

// --- Camera ---------------------------------------------------------------------------------------------------------

const ObjectName& CameraComponent::getComponentTypeName()
{
    static const ObjectName name("Camera");
    return name;
}

CameraComponent::CameraComponent(const ComponentDesc& desc) : PropertyHolderComponent(desc, cameraProperties())
{
    initFromObjectDesc(desc);
}

CameraComponent::~CameraComponent() = default;

// --- Visibility masks -----------------------------------------------------------------------------------------------

VisibleComponent::VisibleComponent(const ComponentDesc& desc, const HeldPropertyTable& table, Property& maskProperty)
    : PropertyHolderComponent(desc, table), m_maskProperty(maskProperty), m_visibilityFlags(DefaultVisibilityFlags)
{
}

VisibleComponent::~VisibleComponent() = default;

std::list<Property*> VisibleComponent::getPropertyList() const
{
    std::list<Property*> list = PropertyHolderComponent::getPropertyList();
    list.push_back(&m_maskProperty);
    return list;
}

GenericBitMaskProperty<EntityComponent, unsigned int>
    EntityComponent::EntityVisibilityFlags("EntityVisibilityFlags", &EntityComponent::setVisibilityFlags,
                                           &EntityComponent::getVisibilityFlags, "Entity", "Spinbox", 0.0f, 0.0f,
                                           ReadWrite);

const ObjectName& EntityComponent::getComponentTypeName()
{
    static const ObjectName name("Entity");
    return name;
}

EntityComponent::EntityComponent(const ComponentDesc& desc)
    : VisibleComponent(desc, entityProperties(), EntityVisibilityFlags)
{
    initFromObjectDesc(desc);
}

EntityComponent::~EntityComponent() = default;

const std::string& EntityComponent::getMeshName() const
{
    return getHeld<std::string>(EntitySlot::MeshName);
}

void EntityComponent::setMeshName(const std::string& name)
{
    setHeld(EntitySlot::MeshName, name);
}

const std::string& EntityComponent::getMaterialName() const
{
    return getHeld<std::string>(EntitySlot::MaterialName);
}

void EntityComponent::setMaterialName(const std::string& name)
{
    setHeld(EntitySlot::MaterialName, name);
}

GenericBitMaskProperty<LightComponent, unsigned int>
    LightComponent::LightVisibilityFlags("LightVisibilityFlags", &LightComponent::setVisibilityFlags,
                                         &LightComponent::getVisibilityFlags, "Light", "Spinbox", 0.0f, 0.0f,
                                         ReadWrite);

const ObjectName& LightComponent::getComponentTypeName()
{
    static const ObjectName name("Light");
    return name;
}

LightComponent::LightComponent(const ComponentDesc& desc)
    : VisibleComponent(desc, lightProperties(), LightVisibilityFlags)
{
    initFromObjectDesc(desc);
}

LightComponent::~LightComponent() = default;

GenericBitMaskProperty<ParticleSystemComponent, unsigned int> ParticleSystemComponent::ParticleSystemVisibilityFlags(
    "ParticleSystemVisibilityFlags", &ParticleSystemComponent::setVisibilityFlags,
    &ParticleSystemComponent::getVisibilityFlags, "ParticleSystem", "Spinbox", 0.0f, 0.0f, ReadWrite);

const ObjectName& ParticleSystemComponent::getComponentTypeName()
{
    static const ObjectName name("ParticleSystem");
    return name;
}

ParticleSystemComponent::ParticleSystemComponent(const ComponentDesc& desc)
    : VisibleComponent(desc, particleSystemProperties(), ParticleSystemVisibilityFlags)
{
    initFromObjectDesc(desc);
}

ParticleSystemComponent::~ParticleSystemComponent() = default;

// --- Item -----------------------------------------------------------------------------------------------------------

const ObjectName& ItemComponent::getComponentTypeName()
{
    static const ObjectName name("Item");
    return name;
}

ItemComponent::ItemComponent(const ComponentDesc& desc) : PropertyHolderComponent(desc, itemProperties())
{
    initFromObjectDesc(desc);
}

ItemComponent::~ItemComponent() = default;

const std::string& ItemComponent::getGFXName() const
{
    return getHeld<std::string>(ItemSlot::GFXName);
}

const ObjectName& ItemComponent::getInventoryDescriptiveName() const
{
    return getHeld<ObjectName>(ItemSlot::InventoryDescriptiveName);
}

const ObjectName& ItemComponent::getDefaultInventoryInteractionCursor() const
{
    return getHeld<ObjectName>(ItemSlot::DefaultInventoryInteractionCursor);
}

const ObjectName& ItemComponent::getDefaultInventoryInteractionName() const
{
    return getHeld<ObjectName>(ItemSlot::DefaultInventoryInteractionName);
}

// --- Talk -----------------------------------------------------------------------------------------------------------

const ObjectName TalkComponent::EventTalkingFinished("EventTalkingFinished");

const ObjectName& TalkComponent::getComponentTypeName()
{
    static const ObjectName name("Talk");
    return name;
}

void TalkComponent::setTextPosition(int index, const UVector2& position)
{
    if (index < 0 || index >= TextPositionCount)
    {
        KORO_LOG_WARNING("There is no talk text position " + std::to_string(index) + ".");
        return;
    }
    g_talk.textPositions[index] = position;
}

UVector2 TalkComponent::getTextPosition(int index)
{
    return index < 0 || index >= TextPositionCount ? UVector2() : g_talk.textPositions[index];
}

void TalkComponent::setTextColorsEnabled(bool enabled)
{
    g_talk.textColorsEnabled = enabled;
}

bool TalkComponent::getTextColorsEnabled()
{
    return g_talk.textColorsEnabled;
}

void TalkComponent::setSubtitlesEnabled(bool enabled)
{
    g_talk.subtitlesEnabled = enabled;
}

bool TalkComponent::getSubtitlesEnabled()
{
    return g_talk.subtitlesEnabled;
}

void TalkComponent::restoreSharedSettings()
{
    g_talk = TalkSettings();
}

TalkComponent::TalkComponent(const ComponentDesc& desc) : PropertyHolderComponent(desc, talkProperties())
{
    addEvent(EventTalkingFinished);
    initFromObjectDesc(desc);
}

TalkComponent::~TalkComponent() = default;

const Ogre::ColourValue& TalkComponent::getTalkColor() const
{
    return getHeld<Ogre::ColourValue>(TalkSlot::TalkColor);
}

StringTable* TalkComponent::getStringTable() const
{
    const ObjectName& name = getHeld<ObjectName>(TalkSlot::StringTableName);
    StringMultiTable* tables = StringMultiTable::getInstancePtr();
    return name.isValid() && tables ? tables->getStringTable(name) : nullptr;
}

bool GameObject::canTalk() const
{
    return hasComponent(TalkComponent::getComponentTypeID());
}

} // namespace Koro
