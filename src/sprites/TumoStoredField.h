#pragma once
/// The stored fields of a sprite description, declared once in a table that serves all three directions: reading
/// XML, writing XML and both directions of the binary form. Each row names the field's XML key (or none, for a
/// field that only the binary form carries) and how its value turns into text and into serialiser transfers. The
/// rows are in the stored order, which both forms share.
///
/// A description keeps its table in its source and calls the three functions below from its overrides.

#include "KoroStringConverter.h"
#include "engine/core/ObjectDesc.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Serializer.h"

#include <OgreColourValue.h>

#include <span>
#include <string>
#include <type_traits>

namespace Tumo
{

template <class Desc> struct StoredField
{
    /// The XML key; null when the field is not stored as XML.
    const char* key;
    void (*fromText)(Desc& desc, const std::string& text);
    std::string (*toText)(const Desc& desc);
    void (*transfer)(Desc& desc, Koro::Serializer& serializer);
};

namespace Detail
{
template <class M> struct MemberPointer;
template <class C, class T> struct MemberPointer<T C::*>
{
    using Class = C;
    using Type = T;
};
template <auto Member> using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member> using TypeOf = typename MemberPointer<decltype(Member)>::Type;
} // namespace Detail

/// A field in its own text form and its type's one serialiser transfer.
template <auto Member> constexpr StoredField<Detail::ClassOf<Member>> storedField(const char* key)
{
    using Desc = Detail::ClassOf<Member>;
    using T = Detail::TypeOf<Member>;
    return {key, [](Desc& desc, const std::string& text) { desc.*Member = Koro::fromString<T>(text); },
            [](const Desc& desc) { return Koro::toString<T>(desc.*Member); },
            [](Desc& desc, Koro::Serializer& serializer) { serializer&(desc.*Member); }};
}

/// A field that only the binary form carries.
template <auto Member> constexpr StoredField<Detail::ClassOf<Member>> binaryOnlyField()
{
    StoredField<Detail::ClassOf<Member>> field = storedField<Member>(nullptr);
    field.fromText = nullptr;
    field.toText = nullptr;
    return field;
}

/// A colour stored as one text, but as four float transfers (red, green, blue, alpha) in the binary form.
template <auto Member> constexpr StoredField<Detail::ClassOf<Member>> colourAsFloatsField(const char* key)
{
    using Desc = Detail::ClassOf<Member>;
    static_assert(std::is_same_v<Detail::TypeOf<Member>, Ogre::ColourValue>);
    StoredField<Desc> field = storedField<Member>(key);
    field.transfer = [](Desc& desc, Koro::Serializer& serializer)
    {
        Ogre::ColourValue& colour = desc.*Member;
        serializer& colour.r& colour.g& colour.b& colour.a;
    };
    return field;
}

/// Transfers every field in table order; the serialiser's mode decides the direction.
template <class Desc>
void transferStoredFields(Desc& desc, std::span<const StoredField<Desc>> fields, Koro::Serializer& serializer)
{
    for (const StoredField<Desc>& field : fields)
        field.transfer(desc, serializer);
}

/// Takes each field present in the property map from its text, then empties the map, which is only a scratch area.
template <class Desc> void readStoredFields(Desc& desc, std::span<const StoredField<Desc>> fields)
{
    for (const StoredField<Desc>& field : fields)
    {
        if (!field.key)
            continue;
        const Koro::ObjectName key(field.key);
        if (desc.isPropertyPresent(key))
            field.fromText(desc, desc.get(key));
    }
    desc.clearProperties();
}

/// Fills the emptied property map with the fields' texts in table order; the caller writes it and empties it again.
template <class Desc> void writeStoredFields(Desc& desc, std::span<const StoredField<Desc>> fields)
{
    desc.clearProperties();
    for (const StoredField<Desc>& field : fields)
        if (field.key)
            desc.set(Koro::ObjectName(field.key), field.toText(desc));
}

} // namespace Tumo
