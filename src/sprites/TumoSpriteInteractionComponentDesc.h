#pragma once
/// The stored settings of a "SpriteInteraction" component: what a level file or a kept level says about one
/// clickable sprite. The component factory creates it, the engine fills it from XML (one property "m_" + field name
/// per field) or from the binary form (the fields in a fixed order, nothing else), the component's constructor reads
/// the public fields, and the component's `saveToObjectDesc` refills them before the engine writes it.
///
/// Both XML operations start from the defaults and leave the property map empty.

#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"
#include "engine/core/ObjectName.h"

#include <OgreColourValue.h>

#include <string>

namespace Tumo
{

class SpriteInteractionComponentDesc : public Koro::ComponentDesc
{
public:
    /// The type name of the description and of its component.
    static constexpr const char* TypeName = "SpriteInteraction";

    SpriteInteractionComponentDesc();
    ~SpriteInteractionComponentDesc() override;

    void setToDefault() override;
    void serialize(Koro::Serializer& serializer, unsigned int version) override;
    void initPropertiesFromXml(TiXmlNode* node) override;
    void storePropertiesAsXml(std::ostream& out, unsigned int indent) override;

    // Named after the component properties they store.
    std::string SpriteImageFile;
    Koro::UVector2 SpritePosition;
    Koro::UVector2 SpriteSize;
    Koro::UVector2 SpritePivot;
    float SpriteAlpha = 1.0f;
    float SpriteScaleFactor = 1.0f;
    float SpriteScaleFactorInventory = 1.0f;
    bool DebugShowFrame = false;
    bool DebugShowBackground = false;
    bool SpriteEnabled = true;
    Ogre::ColourValue DebugBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool SpriteVisible = true;
    Koro::Rotate SpriteRotation;
    Koro::ObjectName ScriptMouseDoubleClickLeft;
    Koro::ObjectName ScriptMouseClickLeft;
    Koro::ObjectName ScriptMouseClickRight;
    Koro::ObjectName ScriptMouseEnter;
    Koro::ObjectName ScriptMouseLeave;
    Koro::ObjectName ItemTypeName;
    Koro::ObjectName InventoryHint;
    bool UseAlphaMask = true;
};

} // namespace Tumo
