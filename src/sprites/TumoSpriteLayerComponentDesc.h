#pragma once
/// The stored settings of a "SpriteLayer" component: one stacked 2-D layer of a level's picture. Created, filled
/// and written as the SpriteInteraction description is, with fields of its own. SpriteEnabled has no XML key: only
/// the binary form carries it, so a layer read from XML is always enabled.
///
/// Both XML operations start from the defaults and leave the property map empty.

#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"

#include <OgreColourValue.h>

#include <string>

namespace Tumo
{

class SpriteLayerComponentDesc : public Koro::ComponentDesc
{
public:
    /// The type name of the description and of its component.
    static constexpr const char* TypeName = "SpriteLayer";

    SpriteLayerComponentDesc();
    ~SpriteLayerComponentDesc() override;

    void setToDefault() override;
    void serialize(Koro::Serializer& serializer, unsigned int version) override;
    void initPropertiesFromXml(TiXmlNode* node) override;
    void storePropertiesAsXml(std::ostream& out, unsigned int indent) override;

    // Named after the component properties they store.
    std::string SpriteImageFile;
    Koro::UVector2 SpritePosition;
    Koro::UVector2 SpriteSize;
    Koro::UVector2 SpritePivot;
    bool DebugShowFrame = true;
    bool DebugShowBackground = true;
    Ogre::ColourValue DebugBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    int LayerZValue = 0;
    bool SpriteVisible = true;
    bool SpriteEnabled = true;
    float SpriteAlpha = 1.0f;
};

} // namespace Tumo
