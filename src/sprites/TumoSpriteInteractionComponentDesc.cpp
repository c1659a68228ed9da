#include "TumoSpriteInteractionComponentDesc.h"

#include "TumoStoredField.h"
#include "engine/core/StringUtil.h"

namespace Tumo
{

namespace
{

using Desc = SpriteInteractionComponentDesc;

/// The stored order of both forms; the colour alone goes as four floats in the binary form.
constexpr StoredField<Desc> Fields[] = {
    storedField<&Desc::SpriteImageFile>("m_SpriteImageFile"),
    storedField<&Desc::SpritePosition>("m_SpritePosition"),
    storedField<&Desc::SpriteSize>("m_SpriteSize"),
    storedField<&Desc::SpriteScaleFactor>("m_SpriteScaleFactor"),
    storedField<&Desc::SpriteScaleFactorInventory>("m_SpriteScaleFactorInventory"),
    storedField<&Desc::SpritePivot>("m_SpritePivot"),
    storedField<&Desc::DebugShowFrame>("m_DebugShowFrame"),
    storedField<&Desc::DebugShowBackground>("m_DebugShowBackground"),
    colourAsFloatsField<&Desc::DebugBackgroundColor>("m_DebugBackgroundColor"),
    storedField<&Desc::SpriteVisible>("m_SpriteVisible"),
    storedField<&Desc::SpriteAlpha>("m_SpriteAlpha"),
    storedField<&Desc::ScriptMouseDoubleClickLeft>("m_ScriptMouseDoubleClickLeft"),
    storedField<&Desc::ScriptMouseClickLeft>("m_ScriptMouseClickLeft"),
    storedField<&Desc::ScriptMouseClickRight>("m_ScriptMouseClickRight"),
    storedField<&Desc::ScriptMouseEnter>("m_ScriptMouseEnter"),
    storedField<&Desc::ScriptMouseLeave>("m_ScriptMouseLeave"),
    storedField<&Desc::UseAlphaMask>("m_UseAlphaMask"),
    storedField<&Desc::SpriteRotation>("m_SpriteRotation"),
    storedField<&Desc::ItemTypeName>("m_ItemTypeName"),
    storedField<&Desc::InventoryHint>("m_InventoryHint"),
    storedField<&Desc::SpriteEnabled>("m_SpriteEnabled"),
};

constexpr float ChannelMax = 255.0f;
const Ogre::ColourValue DefaultBackgroundColour(50.0f / ChannelMax, 128.0f / ChannelMax, 200.0f / ChannelMax, 1.0f);
constexpr float DefaultPositionPixels = 50.0f;
constexpr float DefaultSizePixels = 100.0f;

} // namespace

SpriteInteractionComponentDesc::SpriteInteractionComponentDesc()
{
    SpriteInteractionComponentDesc::setToDefault();
}

SpriteInteractionComponentDesc::~SpriteInteractionComponentDesc() = default;

void SpriteInteractionComponentDesc::setToDefault()
{
    Koro::ComponentDesc::setToDefault();
    setTypeName(Koro::ObjectName(TypeName));
    SpriteImageFile = Koro::StringUtil::STRING_EMPTY;
    SpritePosition = Koro::UVector2({0.0f, DefaultPositionPixels}, {0.0f, DefaultPositionPixels});
    SpriteSize = Koro::UVector2({0.0f, DefaultSizePixels}, {0.0f, DefaultSizePixels});
    SpritePivot = Koro::UVector2({0.0f, 0.0f}, {0.0f, 0.0f});
    SpriteAlpha = 1.0f;
    SpriteScaleFactor = 1.0f;
    SpriteScaleFactorInventory = 1.0f;
    DebugShowFrame = false;
    DebugShowBackground = false;
    SpriteEnabled = true;
    DebugBackgroundColor = DefaultBackgroundColour;
    SpriteVisible = true;
    SpriteRotation = Koro::Rotate::ZERO;
    ScriptMouseDoubleClickLeft = Koro::ObjectName::EMPTY;
    ScriptMouseClickLeft = Koro::ObjectName::EMPTY;
    ScriptMouseClickRight = Koro::ObjectName::EMPTY;
    ScriptMouseEnter = Koro::ObjectName::EMPTY;
    ScriptMouseLeave = Koro::ObjectName::EMPTY;
    ItemTypeName.clear();
    InventoryHint.clear();
    UseAlphaMask = true;
}

void SpriteInteractionComponentDesc::serialize(Koro::Serializer& serializer, unsigned int)
{
    transferStoredFields<Desc>(*this, Fields, serializer);
}

void SpriteInteractionComponentDesc::initPropertiesFromXml(TiXmlNode* node)
{
    setToDefault();
    Koro::ComponentDesc::initPropertiesFromXml(node);
    readStoredFields<Desc>(*this, Fields);
}

void SpriteInteractionComponentDesc::storePropertiesAsXml(std::ostream& out, unsigned int indent)
{
    writeStoredFields<Desc>(*this, Fields);
    Koro::ObjectDesc::storePropertiesAsXml(out, indent);
    clearProperties();
}

} // namespace Tumo
