#include "TumoSpriteLayerComponentDesc.h"

#include "TumoStoredField.h"

namespace Tumo
{

namespace
{

using Desc = SpriteLayerComponentDesc;

/// The stored order of both forms. SpriteEnabled has no XML key, so only the binary form keeps a disabled layer.
constexpr StoredField Fields[] = {
    storedField<&Desc::SpriteImageFile>("m_SpriteImageFile"),
    storedField<&Desc::SpritePosition>("m_SpritePosition"),
    storedField<&Desc::SpriteSize>("m_SpriteSize"),
    storedField<&Desc::SpritePivot>("m_SpritePivot"),
    storedField<&Desc::DebugShowFrame>("m_DebugShowFrame"),
    storedField<&Desc::DebugShowBackground>("m_DebugShowBackground"),
    storedField<&Desc::DebugBackgroundColor>("m_DebugBackgroundColor"),
    storedField<&Desc::LayerZValue>("m_LayerZValue"),
    storedField<&Desc::SpriteVisible>("m_SpriteVisible"),
    storedField<&Desc::SpriteAlpha>("m_SpriteAlpha"),
    binaryOnlyField<&Desc::SpriteEnabled>(),
};

} // namespace

SpriteLayerComponentDesc::SpriteLayerComponentDesc() : SpriteComponentDesc(TypeName, Fields)
{
    SpriteLayerComponentDesc::setToDefault();
}

SpriteLayerComponentDesc::~SpriteLayerComponentDesc() = default;

void SpriteLayerComponentDesc::setToDefault()
{
    SpriteComponentDesc::setToDefault();
    DebugShowFrame = true;
    DebugShowBackground = true;
    DebugBackgroundColor = Ogre::ColourValue::White;
    LayerZValue = 0;
}

} // namespace Tumo
