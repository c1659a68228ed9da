#pragma once
/// The rows of a sprite description's table of stored fields, made from member pointers: each row turns its field
/// into text and back and transfers it through the serialiser. A description's source includes this to build its
/// table; the rows must be in the stored order, which both forms share.

#include "KoroStringConverter.h"
#include "TumoSpriteComponentDesc.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Serializer.h"

#include <OgreColourValue.h>

#include <string>
#include <type_traits>

namespace Tumo
{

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

/// The field of `desc` that `Member` names; the table of a description only ever sees that description.
template <auto Member> auto& fieldOf(SpriteComponentDesc& desc)
{
    return static_cast<ClassOf<Member>&>(desc).*Member;
}
template <auto Member> const auto& fieldOf(const SpriteComponentDesc& desc)
{
    return static_cast<const ClassOf<Member>&>(desc).*Member;
}
} // namespace Detail

/// A field in its own text form and its type's one serialiser transfer.
template <auto Member> constexpr StoredField storedField(const char* key)
{
    using T = Detail::TypeOf<Member>;
    return {key,
            [](SpriteComponentDesc& desc, const std::string& text)
            { Detail::fieldOf<Member>(desc) = Koro::fromString<T>(text); },
            [](const SpriteComponentDesc& desc) { return Koro::toString<T>(Detail::fieldOf<Member>(desc)); },
            [](SpriteComponentDesc& desc, Koro::Serializer& serializer)
            { serializer&(Detail::fieldOf<Member>(desc)); }};
}

/// A field that only the binary form carries.
template <auto Member> constexpr StoredField binaryOnlyField()
{
    StoredField field = storedField<Member>(nullptr);
    field.fromText = nullptr;
    field.toText = nullptr;
    return field;
}

/// A colour stored as one text, but as four float transfers (red, green, blue, alpha) in the binary form.
template <auto Member> constexpr StoredField colourAsFloatsField(const char* key)
{
    static_assert(std::is_same_v<Detail::TypeOf<Member>, Ogre::ColourValue>);
    StoredField field = storedField<Member>(key);
    field.transfer = [](SpriteComponentDesc& desc, Koro::Serializer& serializer)
    {
        Ogre::ColourValue& colour = Detail::fieldOf<Member>(desc);
        serializer& colour.r& colour.g& colour.b& colour.a;
    };
    return field;
}

} // namespace Tumo
