#include "TumoSpriteComponentDesc.h"

#include "engine/core/ObjectName.h"
#include "engine/core/StringUtil.h"

namespace Tumo
{

namespace
{

constexpr float DefaultPositionPixels = 50.0f;
constexpr float DefaultSizePixels = 100.0f;

} // namespace

SpriteComponentDesc::SpriteComponentDesc(const char* typeName, std::span<const StoredField> fields)
    : m_typeName(typeName), m_fields(fields)
{
}

SpriteComponentDesc::~SpriteComponentDesc() = default;

void SpriteComponentDesc::setToDefault()
{
    Koro::ComponentDesc::setToDefault();
    setTypeName(Koro::ObjectName(m_typeName));
    SpriteImageFile = Koro::StringUtil::STRING_EMPTY;
    SpritePosition = Koro::UVector2({0.0f, DefaultPositionPixels}, {0.0f, DefaultPositionPixels});
    SpriteSize = Koro::UVector2({0.0f, DefaultSizePixels}, {0.0f, DefaultSizePixels});
    SpritePivot = Koro::UVector2({0.0f, 0.0f}, {0.0f, 0.0f});
    SpriteAlpha = 1.0f;
    SpriteVisible = true;
    SpriteEnabled = true;
}

void SpriteComponentDesc::serialize(Koro::Serializer& serializer, unsigned int)
{
    // The serialiser's mode decides the direction.
    for (const StoredField& field : m_fields)
        field.transfer(*this, serializer);
}

void SpriteComponentDesc::initPropertiesFromXml(TiXmlNode* node)
{
    setToDefault();
    Koro::ComponentDesc::initPropertiesFromXml(node);
    for (const StoredField& field : m_fields)
    {
        if (!field.key)
            continue;
        const Koro::ObjectName key(field.key);
        if (isPropertyPresent(key))
            field.fromText(*this, get(key));
    }
    // The property map is only a scratch area between the XML and the fields.
    clearProperties();
}

void SpriteComponentDesc::storePropertiesAsXml(std::ostream& out, unsigned int indent)
{
    clearProperties();
    for (const StoredField& field : m_fields)
        if (field.key)
            set(Koro::ObjectName(field.key), field.toText(*this));
    Koro::ObjectDesc::storePropertiesAsXml(out, indent);
    clearProperties();
}

} // namespace Tumo
