// The stored forms of the two sprite descriptions: every field with its XML key, its default and another value,
// through XML text and the binary form, and the binary order against a stream built here by hand.

#include "KoroSerializerOperators.h"
#include "KoroStringConverter.h"
#include "engine/core/Exception.h"
#include "engine/core/Serializer.h"
#include "sprites/TumoSpriteInteractionComponentDesc.h"
#include "sprites/TumoSpriteLayerComponentDesc.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace Koro;
using Tumo::SpriteInteractionComponentDesc;
using Tumo::SpriteLayerComponentDesc;
using Bytes = std::vector<unsigned char>;

/// One stored field: its key (empty when XML does not carry it), its text form, and a way to give it a value that
/// is not its default.
template <class Desc> struct FieldCase
{
    std::string key;
    std::function<std::string(const Desc&)> text;
    std::function<void(Desc&)> setOther;
    std::string defaultText;
    std::string otherText;
};

template <auto Member, class Desc, class T> FieldCase<Desc> field(const std::string& key, T defaultValue, T other)
{
    return {key, [](const Desc& desc) { return toString(desc.*Member); }, [other](Desc& desc) { desc.*Member = other; },
            toString(defaultValue), toString(other)};
}

UVector2 pixels(float x, float y)
{
    return {{0.0f, x}, {0.0f, y}};
}

// Values unlike the defaults and unlike each other, so that two fields swapped in a stored form show.
const std::string OtherImage = "crate_90.png";
const UVector2 OtherPosition{{0.25f, 12.0f}, {0.5f, -3.0f}};
const UVector2 OtherSize{{0.125f, 64.0f}, {0.0f, 48.0f}};
const UVector2 OtherPivot{{0.5f, 1.0f}, {0.75f, 2.0f}};
const Ogre::ColourValue OtherColour(0.1f, 0.2f, 0.3f, 0.4f);
const Rotate OtherRotation(Ogre::Degree(10.0f), Ogre::Degree(-20.0f), Ogre::Degree(90.0f));
constexpr float OtherAlpha = 0.5f;
constexpr float OtherScale = 2.5f;
constexpr float OtherInventoryScale = 0.75f;
constexpr int OtherZValue = 42;
const ObjectName OtherDoubleClick("onCrateDoubleClick");
const ObjectName OtherClickLeft("onCrateClick");
const ObjectName OtherClickRight("onCrateTurn");
const ObjectName OtherEnter("onCrateEnter");
const ObjectName OtherLeave("onCrateLeave");
const ObjectName OtherItemType("crate");
const ObjectName OtherHint("hint_crate");

struct InteractionForms
{
    using Desc = SpriteInteractionComponentDesc;
    static constexpr const char* TypeName = "SpriteInteraction";

    /// In the stored order of both forms.
    static std::vector<FieldCase<Desc>> fields()
    {
        const Ogre::ColourValue background(50.0f / 255.0f, 128.0f / 255.0f, 200.0f / 255.0f, 1.0f);
        return {
            field<&Desc::SpriteImageFile, Desc>("m_SpriteImageFile", std::string(), OtherImage),
            field<&Desc::SpritePosition, Desc>("m_SpritePosition", pixels(50, 50), OtherPosition),
            field<&Desc::SpriteSize, Desc>("m_SpriteSize", pixels(100, 100), OtherSize),
            field<&Desc::SpriteScaleFactor, Desc>("m_SpriteScaleFactor", 1.0f, OtherScale),
            field<&Desc::SpriteScaleFactorInventory, Desc>("m_SpriteScaleFactorInventory", 1.0f, OtherInventoryScale),
            field<&Desc::SpritePivot, Desc>("m_SpritePivot", pixels(0, 0), OtherPivot),
            field<&Desc::DebugShowFrame, Desc>("m_DebugShowFrame", false, true),
            field<&Desc::DebugShowBackground, Desc>("m_DebugShowBackground", false, true),
            field<&Desc::DebugBackgroundColor, Desc>("m_DebugBackgroundColor", background, OtherColour),
            field<&Desc::SpriteVisible, Desc>("m_SpriteVisible", true, false),
            field<&Desc::SpriteAlpha, Desc>("m_SpriteAlpha", 1.0f, OtherAlpha),
            field<&Desc::ScriptMouseDoubleClickLeft, Desc>("m_ScriptMouseDoubleClickLeft", ObjectName::EMPTY,
                                                           OtherDoubleClick),
            field<&Desc::ScriptMouseClickLeft, Desc>("m_ScriptMouseClickLeft", ObjectName::EMPTY, OtherClickLeft),
            field<&Desc::ScriptMouseClickRight, Desc>("m_ScriptMouseClickRight", ObjectName::EMPTY, OtherClickRight),
            field<&Desc::ScriptMouseEnter, Desc>("m_ScriptMouseEnter", ObjectName::EMPTY, OtherEnter),
            field<&Desc::ScriptMouseLeave, Desc>("m_ScriptMouseLeave", ObjectName::EMPTY, OtherLeave),
            field<&Desc::UseAlphaMask, Desc>("m_UseAlphaMask", true, false),
            field<&Desc::SpriteRotation, Desc>("m_SpriteRotation", Rotate::ZERO, OtherRotation),
            field<&Desc::ItemTypeName, Desc>("m_ItemTypeName", ObjectName::EMPTY, OtherItemType),
            field<&Desc::InventoryHint, Desc>("m_InventoryHint", ObjectName::EMPTY, OtherHint),
            field<&Desc::SpriteEnabled, Desc>("m_SpriteEnabled", true, false),
        };
    }

    /// The other values, transferred one by one in the binary order; the colour goes as four floats.
    static Bytes handBuiltStream()
    {
        std::string image = OtherImage;
        UVector2 position = OtherPosition, size = OtherSize, pivot = OtherPivot;
        float scale = OtherScale, inventoryScale = OtherInventoryScale, alpha = OtherAlpha;
        float red = OtherColour.r, green = OtherColour.g, blue = OtherColour.b, colourAlpha = OtherColour.a;
        bool frame = true, background = true, visible = false, useMask = false, enabled = false;
        ObjectName doubleClick = OtherDoubleClick, clickLeft = OtherClickLeft, clickRight = OtherClickRight;
        ObjectName enter = OtherEnter, leave = OtherLeave, itemType = OtherItemType, hint = OtherHint;
        Rotate rotation = OtherRotation;
        Serializer out(Serializer::Save);
        transferAll(out, image, position, size, scale, inventoryScale, pivot, frame, background, red, green, blue,
                    colourAlpha, visible, alpha, doubleClick, clickLeft, clickRight, enter, leave, useMask, rotation,
                    itemType, hint, enabled);
        return out.takeData();
    }
};

struct LayerForms
{
    using Desc = SpriteLayerComponentDesc;
    static constexpr const char* TypeName = "SpriteLayer";

    static std::vector<FieldCase<Desc>> fields()
    {
        return {
            field<&Desc::SpriteImageFile, Desc>("m_SpriteImageFile", std::string(), OtherImage),
            field<&Desc::SpritePosition, Desc>("m_SpritePosition", pixels(50, 50), OtherPosition),
            field<&Desc::SpriteSize, Desc>("m_SpriteSize", pixels(100, 100), OtherSize),
            field<&Desc::SpritePivot, Desc>("m_SpritePivot", pixels(0, 0), OtherPivot),
            field<&Desc::DebugShowFrame, Desc>("m_DebugShowFrame", true, false),
            field<&Desc::DebugShowBackground, Desc>("m_DebugShowBackground", true, false),
            field<&Desc::DebugBackgroundColor, Desc>("m_DebugBackgroundColor", Ogre::ColourValue::White, OtherColour),
            // Outside the editor's range of -10 to 10, which the stored forms do not enforce.
            field<&Desc::LayerZValue, Desc>("m_LayerZValue", 0, OtherZValue),
            field<&Desc::SpriteVisible, Desc>("m_SpriteVisible", true, false),
            field<&Desc::SpriteAlpha, Desc>("m_SpriteAlpha", 1.0f, OtherAlpha),
            field<&Desc::SpriteEnabled, Desc>("", true, false),
        };
    }

    /// The colour is one transfer here.
    static Bytes handBuiltStream()
    {
        std::string image = OtherImage;
        UVector2 position = OtherPosition, size = OtherSize, pivot = OtherPivot;
        bool frame = false, background = false, visible = false, enabled = false;
        Ogre::ColourValue colour = OtherColour;
        int zValue = OtherZValue;
        float alpha = OtherAlpha;
        Serializer out(Serializer::Save);
        transferAll(out, image, position, size, pivot, frame, background, colour, zValue, visible, alpha, enabled);
        return out.takeData();
    }
};

template <class Forms> class SpriteDescriptions : public ::testing::Test
{
protected:
    using Desc = typename Forms::Desc;

    static std::string xmlOf(Desc& desc)
    {
        std::ostringstream out;
        desc.storeAsXml(out, 0);
        return out.str();
    }
    static void readXml(Desc& desc, const std::string& text)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error()) << document.ErrorDesc() << "\n" << text;
        desc.initFromXml(document.RootElement());
    }
    static void giveOtherValues(Desc& desc)
    {
        for (const FieldCase<Desc>& field : Forms::fields())
            field.setOther(desc);
    }
    /// Expects every field to hold its default, or its other value where `other` says so for its key.
    static void expectFields(const Desc& desc, const std::function<bool(const FieldCase<Desc>&)>& other,
                             const std::string& when)
    {
        for (const FieldCase<Desc>& field : Forms::fields())
            EXPECT_EQ(field.text(desc), other(field) ? field.otherText : field.defaultText)
                << (field.key.empty() ? "SpriteEnabled" : field.key) << " " << when;
    }
};

struct KindNames
{
    template <class Forms> static std::string GetName(int) { return Forms::TypeName; }
};

using Kinds = ::testing::Types<InteractionForms, LayerForms>;
TYPED_TEST_SUITE(SpriteDescriptions, Kinds, KindNames);

TYPED_TEST(SpriteDescriptions, XmlWithoutKeysGivesTheDefaultsWhateverTheDescriptionHeldBefore)
{
    using Desc = typename TypeParam::Desc;
    const auto none = [](const FieldCase<Desc>&) { return false; };
    Desc fresh;
    EXPECT_EQ(fresh.getTypeName(), TypeParam::TypeName);
    this->expectFields(fresh, none, "after construction");

    Desc reread;
    this->giveOtherValues(reread);
    reread.setTypeName(ObjectName("Changed"));
    this->readXml(reread, "<Component name=\"crate\"><Properties/></Component>");
    EXPECT_EQ(reread.getTypeName(), TypeParam::TypeName);
    this->expectFields(reread, none, "after XML without keys");
    EXPECT_TRUE(reread.getProperties().empty());
}

TYPED_TEST(SpriteDescriptions, XmlRoundTripKeepsEveryKeyedFieldInTableOrder)
{
    using Desc = typename TypeParam::Desc;
    Desc stored;
    this->giveOtherValues(stored);
    const std::string text = this->xmlOf(stored);
    EXPECT_TRUE(stored.getProperties().empty());

    std::size_t previous = 0;
    for (const FieldCase<Desc>& field : TypeParam::fields())
    {
        if (field.key.empty())
            continue;
        const std::size_t at = text.find("\"" + field.key + "\"");
        ASSERT_NE(at, std::string::npos) << field.key << " missing in\n" << text;
        EXPECT_GT(at, previous) << field.key << " out of order in\n" << text;
        previous = at;
    }

    Desc read;
    this->readXml(read, text);
    this->expectFields(
        read, [](const FieldCase<Desc>& field) { return !field.key.empty(); }, "after XML");
    EXPECT_TRUE(read.getProperties().empty());
}

TYPED_TEST(SpriteDescriptions, BinaryFormIsExactlyTheFieldsInTheirOrder)
{
    using Desc = typename TypeParam::Desc;
    const Bytes expected = TypeParam::handBuiltStream();

    Desc stored;
    this->giveOtherValues(stored);
    Serializer out(Serializer::Save);
    stored.serialize(out, 0);
    EXPECT_EQ(out.getData(), expected);

    Desc read;
    Serializer in(Serializer::Load, expected);
    read.serialize(in, 0);
    EXPECT_EQ(in.getRemaining(), 0u);
    this->expectFields(
        read, [](const FieldCase<Desc>&) { return true; }, "after the binary form");
}

TYPED_TEST(SpriteDescriptions, TruncatedBinaryFormThrows)
{
    using Desc = typename TypeParam::Desc;
    Bytes damaged = TypeParam::handBuiltStream();
    damaged.pop_back();
    Desc read;
    Serializer in(Serializer::Load, damaged);
    EXPECT_THROW(read.serialize(in, 0), Koro::Exception);
}

TEST(SpriteLayerDescription, SpriteEnabledLivesOnlyInTheBinaryForm)
{
    SpriteLayerComponentDesc disabled;
    disabled.SpriteEnabled = false;
    std::ostringstream xml;
    disabled.storeAsXml(xml, 0);
    EXPECT_EQ(xml.str().find("SpriteEnabled"), std::string::npos) << xml.str();

    SpriteLayerComponentDesc fromXml;
    TiXmlDocument document;
    document.Parse(
        R"(<Component><Properties><Property name="m_SpriteEnabled" value="false"/></Properties></Component>)");
    fromXml.initFromXml(document.RootElement());
    EXPECT_TRUE(fromXml.SpriteEnabled);

    Serializer out(Serializer::Save);
    disabled.serialize(out, 0);
    SpriteLayerComponentDesc fromBinary;
    Serializer in(Serializer::Load, out.takeData());
    fromBinary.serialize(in, 0);
    EXPECT_FALSE(fromBinary.SpriteEnabled);
}

} // namespace
