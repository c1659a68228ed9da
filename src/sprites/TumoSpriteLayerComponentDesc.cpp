#include "TumoSpriteLayerComponentDesc.h"

#include "TumoStoredField.h"
#include "engine/core/StringUtil.h"

namespace Tumo
{

namespace
{

using Desc = SpriteLayerComponentDesc;

/// The stored order of both forms. SpriteEnabled has no XML key, so only the binary form keeps a disabled layer.
constexpr StoredField<Desc> Fields[] = {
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

constexpr float DefaultPositionPixels = 50.0f;
constexpr float DefaultSizePixels = 100.0f;

} // namespace

SpriteLayerComponentDesc::SpriteLayerComponentDesc()
{
    SpriteLayerComponentDesc::setToDefault();
}

SpriteLayerComponentDesc::~SpriteLayerComponentDesc() = default;

void SpriteLayerComponentDesc::setToDefault()
{
    Koro::ComponentDesc::setToDefault();
    setTypeName(Koro::ObjectName(TypeName));
    SpriteImageFile = Koro::StringUtil::STRING_EMPTY;
    SpritePosition = Koro::UVector2({0.0f, DefaultPositionPixels}, {0.0f, DefaultPositionPixels});
    SpriteSize = Koro::UVector2({0.0f, DefaultSizePixels}, {0.0f, DefaultSizePixels});
    SpritePivot = Koro::UVector2({0.0f, 0.0f}, {0.0f, 0.0f});
    DebugShowFrame = true;
    DebugShowBackground = true;
    DebugBackgroundColor = Ogre::ColourValue::White;
    LayerZValue = 0;
    SpriteVisible = true;
    SpriteEnabled = true;
    SpriteAlpha = 1.0f;
}

void SpriteLayerComponentDesc::serialize(Koro::Serializer& serializer, unsigned int)
{
    transferStoredFields<Desc>(*this, Fields, serializer);
}

void SpriteLayerComponentDesc::initPropertiesFromXml(TiXmlNode* node)
{
    setToDefault();
    Koro::ComponentDesc::initPropertiesFromXml(node);
    readStoredFields<Desc>(*this, Fields);
}

void SpriteLayerComponentDesc::storePropertiesAsXml(std::ostream& out, unsigned int indent)
{
    writeStoredFields<Desc>(*this, Fields);
    Koro::ObjectDesc::storePropertiesAsXml(out, indent);
    clearProperties();
}

} // namespace Tumo
