#pragma once
/// The stored settings of a "SpriteLayer" component: one stacked 2-D layer of a level's picture, with its stacking
/// value. SpriteEnabled has no XML key: only the binary form carries it, so a layer read from XML is always enabled.

#include "TumoSpriteComponentDesc.h"

namespace Tumo
{

class SpriteLayerComponentDesc : public SpriteComponentDesc
{
public:
    /// The type name of the description and of its component.
    static constexpr const char* TypeName = "SpriteLayer";

    SpriteLayerComponentDesc();
    ~SpriteLayerComponentDesc() override;

    void setToDefault() override;

    int LayerZValue = 0;
};

} // namespace Tumo
