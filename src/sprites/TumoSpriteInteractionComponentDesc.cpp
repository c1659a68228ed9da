#include "TumoSpriteInteractionComponentDesc.h"

#include "TumoStoredField.h"

namespace Tumo
{

namespace
{

using Desc = SpriteInteractionComponentDesc;

/// The stored order of both forms; the colour alone goes as four floats in the binary form.
constexpr StoredField Fields[] = {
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

} // namespace

SpriteInteractionComponentDesc::SpriteInteractionComponentDesc() : SpriteComponentDesc(TypeName, Fields)
{
    SpriteInteractionComponentDesc::setToDefault();
}

SpriteInteractionComponentDesc::~SpriteInteractionComponentDesc() = default;

void SpriteInteractionComponentDesc::setToDefault()
{
    SpriteComponentDesc::setToDefault();
    DebugShowFrame = false;
    DebugShowBackground = false;
    DebugBackgroundColor = DefaultBackgroundColour;
    SpriteScaleFactor = 1.0f;
    SpriteScaleFactorInventory = 1.0f;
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

} // namespace Tumo
