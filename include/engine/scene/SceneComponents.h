#pragma once
/// The engine's components that keep what they are given: nothing is drawn in 3-D, so cameras, entities, lights,
/// particle systems, items and talkers hold their settings for the game and its scripts to read back. Each has a
/// type name and an id (`ComponentTypeID`); `registerSceneComponents` registers them, the property-only types
/// (scene node, camera controllers and inputs) included, and the interaction, player-action, inventory and actor
/// controller components of their own headers.
///
/// The talk component's text settings and subtitle switch are shared by every talker: they are static, set at
/// start-up and read by whatever shows the spoken text.

#include "KoroProperty.h"
#include "engine/core/Coordinates.h"
#include "engine/scene/ComponentTypes.h"
#include "engine/scene/PropertyHolderComponent.h"

#include <OgreColourValue.h>

#include <string>

namespace Koro
{

class ComponentProvider;
class StringTable;

/// Registers a factory for every engine component type with the provider.
void registerSceneComponents(ComponentProvider& provider);

class CameraComponent : public PropertyHolderComponent
{
public:
    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Camera; }

    explicit CameraComponent(const ComponentDesc& desc);
    ~CameraComponent() override;
};

/// The shared body of the components with a visibility mask; each type gives the mask property its own name.
class VisibleComponent : public PropertyHolderComponent
{
public:
    /// The mask property must outlive the component; the types' properties are static.
    VisibleComponent(const ComponentDesc& desc, const HeldPropertyTable& table, Property& maskProperty);
    ~VisibleComponent() override;

    /// The held properties, then the mask.
    std::list<Property*> getPropertyList() const override;

    unsigned int getVisibilityFlags() const { return m_visibilityFlags; }
    void setVisibilityFlags(unsigned int flags) { m_visibilityFlags = flags; }

private:
    Property& m_maskProperty;
    unsigned int m_visibilityFlags;
};

class EntityComponent : public VisibleComponent
{
public:
    static GenericBitMaskProperty<EntityComponent, unsigned int> EntityVisibilityFlags;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Entity; }

    explicit EntityComponent(const ComponentDesc& desc);
    ~EntityComponent() override;

    const std::string& getMeshName() const;
    void setMeshName(const std::string& name);
    const std::string& getMaterialName() const;
    void setMaterialName(const std::string& name);
};

class LightComponent : public VisibleComponent
{
public:
    static GenericBitMaskProperty<LightComponent, unsigned int> LightVisibilityFlags;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Light; }

    explicit LightComponent(const ComponentDesc& desc);
    ~LightComponent() override;
};

class ParticleSystemComponent : public VisibleComponent
{
public:
    static GenericBitMaskProperty<ParticleSystemComponent, unsigned int> ParticleSystemVisibilityFlags;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::ParticleSystem; }

    explicit ParticleSystemComponent(const ComponentDesc& desc);
    ~ParticleSystemComponent() override;
};

/// An object that can be carried in an inventory: its picture and how it is named and used there.
class ItemComponent : public PropertyHolderComponent
{
public:
    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Item; }

    explicit ItemComponent(const ComponentDesc& desc);
    ~ItemComponent() override;

    const std::string& getGFXName() const;
    const ObjectName& getInventoryDescriptiveName() const;
    const ObjectName& getDefaultInventoryInteractionCursor() const;
    const ObjectName& getDefaultInventoryInteractionName() const;
};

/// An object that speaks.
class TalkComponent : public PropertyHolderComponent
{
public:
    /// Fired on the talker's game object when it stops speaking.
    static const ObjectName EventTalkingFinished;
    /// Where the spoken text is shown: one position per side of a conversation.
    static constexpr int TextPositionCount = 2;

    static const ObjectName& getComponentTypeName();
    static unsigned int getComponentTypeID() { return ComponentTypeID::Talk; }

    /// An index outside 0 .. `TextPositionCount` - 1 is reported and changes nothing.
    static void setTextPosition(int index, const UVector2& position);
    /// The origin for an index outside the range.
    static UVector2 getTextPosition(int index);
    static void setTextColorsEnabled(bool enabled);
    static bool getTextColorsEnabled();
    static void setSubtitlesEnabled(bool enabled);
    static bool getSubtitlesEnabled();
    /// Puts the shared settings back to a new process's: the origins, text colours and subtitles on.
    static void restoreSharedSettings();

    explicit TalkComponent(const ComponentDesc& desc);
    ~TalkComponent() override;

    const Ogre::ColourValue& getTalkColor() const;
    /// The string table named by the property "StringTableName"; null when none is named or loaded.
    StringTable* getStringTable() const;
    /// True while the conversation presenter shows a line of this talker; `EventTalkingFinished` follows its end.
    bool isTalking() const { return m_talking; }
    /// The conversation presenter's: a line of this talker is shown, or is over.
    void _setTalking(bool talking) { m_talking = talking; }

private:
    bool m_talking = false;
};

} // namespace Koro
