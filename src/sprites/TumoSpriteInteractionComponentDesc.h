#pragma once
/// The stored settings of a "SpriteInteraction" component: what a level file or a kept level says about one
/// clickable sprite, besides what every sprite description holds: its scale, turn, alpha mask, script aliases and
/// what it is as an inventory item.

#include "TumoSpriteComponentDesc.h"
#include "engine/core/ObjectName.h"

namespace Tumo
{

class SpriteInteractionComponentDesc : public SpriteComponentDesc
{
public:
    /// The type name of the description and of its component.
    static constexpr const char* TypeName = "SpriteInteraction";

    SpriteInteractionComponentDesc();
    ~SpriteInteractionComponentDesc() override;

    void setToDefault() override;

    // Named after the component properties they store.
    float SpriteScaleFactor = 1.0f;
    float SpriteScaleFactorInventory = 1.0f;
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
