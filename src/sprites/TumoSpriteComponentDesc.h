#pragma once
/// What the two sprite descriptions, "SpriteInteraction" and "SpriteLayer", have in common: the picture, its place,
/// size and look, and the reading and writing of all their fields from one table of stored fields. The component
/// factory creates a subclass, the engine fills it from XML (one property "m_" + field name per field) or from the
/// binary form (the fields in the table's order, nothing else), the component's constructor reads the public fields,
/// and the component's `saveToObjectDesc` refills them before the engine writes it.
///
/// A subclass hands its type name and its table to the constructor and sets its own defaults in `setToDefault`
/// after this class's. Both XML operations start from the defaults and leave the property map empty.

#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"

#include <OgreColourValue.h>

#include <span>
#include <string>

namespace Tumo
{

class SpriteComponentDesc;

/// One row of a description's table: the field's XML key (null for a field that only the binary form carries) and
/// how its value turns into text and into serialiser transfers.
struct StoredField
{
    const char* key;
    void (*fromText)(SpriteComponentDesc& desc, const std::string& text);
    std::string (*toText)(const SpriteComponentDesc& desc);
    void (*transfer)(SpriteComponentDesc& desc, Koro::Serializer& serializer);
};

class SpriteComponentDesc : public Koro::ComponentDesc
{
public:
    ~SpriteComponentDesc() override;

    void setToDefault() override;
    void serialize(Koro::Serializer& serializer, unsigned int version) final;
    void initPropertiesFromXml(TiXmlNode* node) final;
    void storePropertiesAsXml(std::ostream& out, unsigned int indent) final;

    // Named after the component properties they store; a subclass gives the debug fields their defaults.
    std::string SpriteImageFile;
    Koro::UVector2 SpritePosition;
    Koro::UVector2 SpriteSize;
    Koro::UVector2 SpritePivot;
    float SpriteAlpha = 1.0f;
    bool SpriteVisible = true;
    bool SpriteEnabled = true;
    bool DebugShowFrame = false;
    bool DebugShowBackground = false;
    Ogre::ColourValue DebugBackgroundColor{1.0f, 1.0f, 1.0f, 1.0f};

protected:
    /// `fields` lists every stored field in the order both forms share; it outlives the description.
    SpriteComponentDesc(const char* typeName, std::span<const StoredField> fields);

private:
    const char* m_typeName;
    std::span<const StoredField> m_fields;
};

} // namespace Tumo
