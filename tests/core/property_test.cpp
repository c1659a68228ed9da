#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "Recorders.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/StringUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

using namespace Koro;
using Koro::Testing::LogRecorder;

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;

/// An owner with a property of every kind.
class Gadget : public Object
{
public:
    explicit Gadget(const ObjectName& name = "gadget") : Object(name) {}

    static GenericProperty<Gadget, bool> VisibleProperty;
    static GenericAnimableProperty<Gadget, int> LayerProperty;
    static GenericAnimableProperty<Gadget, float> AlphaProperty;
    static GenericProperty<Gadget, float> ScaleProperty;
    static GenericPropertyConstRef<Gadget, std::string> ImageFileProperty;
    static GenericPropertyConstRef<Gadget, ObjectName> ScriptClickProperty;
    static GenericPropertyConstRef<Gadget, UVector2> PositionProperty;
    static GenericPropertyConstRef<Gadget, Ogre::ColourValue> BackgroundColourProperty;
    static GenericAnimablePropertyConstRef<Gadget, Ogre::Vector2> PositionRelativeProperty;
    static GenericAnimablePropertyConstRef<Gadget, Ogre::Vector4> PositionAsVector4Property;
    /// Computed from the position, so its getter returns by value.
    static GenericAnimableProperty<Gadget, Ogre::Vector4> PositionPartsProperty;
    static GenericPropertyConstRef<Gadget, Rotate> RotationProperty;
    static GenericBitMaskProperty<Gadget, unsigned int> VisibilityFlagsProperty;

    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Object::getPropertyList();
        for (Property* property : std::initializer_list<Property*>{
                 &VisibleProperty, &LayerProperty, &AlphaProperty, &ScaleProperty, &ImageFileProperty,
                 &ScriptClickProperty, &PositionProperty, &BackgroundColourProperty, &PositionRelativeProperty,
                 &PositionAsVector4Property, &PositionPartsProperty, &RotationProperty, &VisibilityFlagsProperty})
            list.push_back(property);
        return list;
    }

    void setVisible(bool value) { m_visible = value; }
    bool isVisible() const { return m_visible; }
    void setLayer(int value) { m_layer = value; }
    int getLayer() const { return m_layer; }
    void setAlpha(float value) { m_alpha = value; }
    float getAlpha() const { return m_alpha; }
    void setScale(float value) { m_scale = value; }
    float getScale() const { return m_scale; }
    void setImageFile(const std::string& value) { m_imageFile = value; }
    const std::string& getImageFile() const { return m_imageFile; }
    void setScriptClick(const ObjectName& value) { m_scriptClick = value; }
    const ObjectName& getScriptClick() const { return m_scriptClick; }
    void setPosition(const UVector2& value) { m_position = value; }
    const UVector2& getPosition() const { return m_position; }
    void setBackgroundColour(const Ogre::ColourValue& value) { m_backgroundColour = value; }
    const Ogre::ColourValue& getBackgroundColour() const { return m_backgroundColour; }
    void setPositionRelative(const Ogre::Vector2& value) { m_positionRelative = value; }
    const Ogre::Vector2& getPositionRelative() const { return m_positionRelative; }
    void setPositionAsVector4(const Ogre::Vector4& value) { m_positionAsVector4 = value; }
    const Ogre::Vector4& getPositionAsVector4() const { return m_positionAsVector4; }
    void setPositionParts(Ogre::Vector4 value) { m_position = UVector2::fromVector4(value); }
    Ogre::Vector4 getPositionParts() const { return m_position.asVector4(); }
    void setRotation(const Rotate& value) { m_rotation = value; }
    const Rotate& getRotation() const { return m_rotation; }
    void setVisibilityFlags(unsigned int value) { m_visibilityFlags = value; }
    unsigned int getVisibilityFlags() const { return m_visibilityFlags; }

private:
    bool m_visible = true;
    int m_layer = 0;
    float m_alpha = 1.0f;
    float m_scale = 1.0f;
    std::string m_imageFile;
    ObjectName m_scriptClick;
    UVector2 m_position;
    Ogre::ColourValue m_backgroundColour = Ogre::ColourValue::Black;
    Ogre::Vector2 m_positionRelative = Ogre::Vector2::ZERO;
    Ogre::Vector4 m_positionAsVector4 = Ogre::Vector4::ZERO;
    Rotate m_rotation;
    unsigned int m_visibilityFlags = 0;
};

GenericProperty<Gadget, bool> Gadget::VisibleProperty("Visible", &Gadget::setVisible, &Gadget::isVisible, "Gadget",
                                                      "Checkbox", 0.0f, 0.0f, ReadWrite);
GenericAnimableProperty<Gadget, int> Gadget::LayerProperty("Layer", &Gadget::setLayer, &Gadget::getLayer, "Gadget",
                                                           "Spinbox", -10.0f, 10.0f, ReadWrite);
GenericAnimableProperty<Gadget, float> Gadget::AlphaProperty("Alpha", &Gadget::setAlpha, &Gadget::getAlpha, "Gadget",
                                                             "Slider", 0.0f, 1.0f, ReadWrite);
GenericProperty<Gadget, float> Gadget::ScaleProperty("Scale", &Gadget::setScale, &Gadget::getScale, "Gadget",
                                                     "FloatSpinbox", 0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<Gadget, std::string> Gadget::ImageFileProperty("ImageFile", &Gadget::setImageFile,
                                                                       &Gadget::getImageFile, "Gadget", "FileChooser",
                                                                       0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<Gadget, ObjectName> Gadget::ScriptClickProperty("ScriptClick", &Gadget::setScriptClick,
                                                                        &Gadget::getScriptClick, "Gadget", "Editbox",
                                                                        0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<Gadget, UVector2> Gadget::PositionProperty("Position", &Gadget::setPosition,
                                                                   &Gadget::getPosition, "Gadget", "UVector2Editor",
                                                                   0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<Gadget, Ogre::ColourValue>
    Gadget::BackgroundColourProperty("BackgroundColor", &Gadget::setBackgroundColour, &Gadget::getBackgroundColour,
                                     "Gadget", "ColorChooser", 0.0f, 0.0f, ReadWrite);
GenericAnimablePropertyConstRef<Gadget, Ogre::Vector2>
    Gadget::PositionRelativeProperty("PositionRelative", &Gadget::setPositionRelative, &Gadget::getPositionRelative,
                                     "Gadget", "Vector2Editor", 0.0f, 0.0f, ReadWrite);
GenericAnimablePropertyConstRef<Gadget, Ogre::Vector4>
    Gadget::PositionAsVector4Property("PositionAsVector4", &Gadget::setPositionAsVector4, &Gadget::getPositionAsVector4,
                                      "Gadget", "Vector4Editor", 0.0f, 0.0f, ReadWrite);
GenericAnimableProperty<Gadget, Ogre::Vector4> Gadget::PositionPartsProperty("PositionParts", &Gadget::setPositionParts,
                                                                             &Gadget::getPositionParts, "Gadget",
                                                                             "Vector4Editor", 0.0f, 0.0f, ReadWrite);
GenericPropertyConstRef<Gadget, Rotate> Gadget::RotationProperty("Rotation", &Gadget::setRotation, &Gadget::getRotation,
                                                                 "Gadget", "Editbox", 0.0f, 0.0f, ReadWrite);
GenericBitMaskProperty<Gadget, unsigned int> Gadget::VisibilityFlagsProperty("VisibilityFlags",
                                                                             &Gadget::setVisibilityFlags,
                                                                             &Gadget::getVisibilityFlags, "Gadget",
                                                                             "Spinbox", 0.0f, 0.0f, ReadWrite);

/// A subclass adds its own properties after its base's.
class Widget : public Gadget
{
public:
    static GenericProperty<Widget, bool> EnabledProperty;

    std::list<Property*> getPropertyList() const override
    {
        std::list<Property*> list = Gadget::getPropertyList();
        list.push_back(&EnabledProperty);
        return list;
    }

    void setEnabled(bool value) { m_enabled = value; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};

GenericProperty<Widget, bool> Widget::EnabledProperty("Enabled", &Widget::setEnabled, &Widget::isEnabled, "Widget",
                                                      "Checkbox", 0.0f, 0.0f, ReadWrite);

class PropertyTest : public ::testing::Test
{
protected:
    bool warned(const std::string& part) const { return listener.logged(LogLevel::Warning, part); }

    LogManager logs;
    LogRecorder listener{*logs.getDefaultLog()};
    Gadget gadget;
};

struct TextCase
{
    const char* property;
    const char* text;
};

// Each text is the one the property gives back, so that a wrong conversion
// either way shows.
constexpr TextCase TextCases[] = {
    {"Visible", "false"},
    {"Layer", "-3"},
    {"Alpha", "0.25"},
    {"Scale", "1e-08"},
    {"ImageFile", " a picture.png "},
    {"ScriptClick", "onClick"},
    {"Position", "0.5 10 0.25 -4"},
    {"BackgroundColor", "0.5 1 0.25 1"},
    {"PositionRelative", "0.5 0.75"},
    {"PositionAsVector4", "1 2 3 4"},
    {"Rotation", "90 0 45"},
    {"VisibilityFlags", "6"},
};

TEST_F(PropertyTest, EveryKindRoundTripsThroughTextAndAny)
{
    for (const TextCase& c : TextCases)
    {
        SCOPED_TRACE(c.property);
        gadget.set(c.property, c.text);
        EXPECT_EQ(gadget.get(c.property), c.text);

        const Ogre::Any value = gadget.getAny(c.property);
        EXPECT_EQ(value.type(), gadget.findProperty(c.property)->getType());
        gadget.set(c.property, gadget.get(c.property));
        gadget.setAny(c.property, value);
        EXPECT_EQ(gadget.get(c.property), c.text);
    }
    EXPECT_FALSE(gadget.isVisible());
    EXPECT_EQ(gadget.getImageFile(), " a picture.png ");
    EXPECT_EQ(gadget.getPosition(), UVector2(UDim(0.5f, 10.0f), UDim(0.25f, -4.0f)));
    EXPECT_EQ(gadget.getRotation(), Rotate(Ogre::Degree(90.0f), Ogre::Degree(0.0f), Ogre::Degree(45.0f)));
    EXPECT_TRUE(listener.messages.empty());
}

TEST_F(PropertyTest, TypedAccessorsByName)
{
    gadget.setFloat("Alpha", 0.5f);
    gadget.setInt("Layer", 7);
    gadget.setBool("Visible", false);
    EXPECT_EQ(gadget.getAlpha(), 0.5f);
    EXPECT_EQ(gadget.getFloat("Alpha"), 0.5f);
    EXPECT_EQ(gadget.getInt("Layer"), 7);
    EXPECT_FALSE(gadget.getBool("Visible"));

    gadget.setAny("ScriptClick", Ogre::Any(ObjectName("onTouch")));
    EXPECT_EQ(Ogre::any_cast<ObjectName>(gadget.getAny("ScriptClick")), ObjectName("onTouch"));
}

TEST_F(PropertyTest, AnyOfAnotherTypeThrowsAndKeepsTheValue)
{
    gadget.setAlpha(0.5f);
    EXPECT_THROW(gadget.setAny("Alpha", Ogre::Any(1)), std::bad_cast);
    EXPECT_THROW(gadget.setInt("Alpha", 1), std::bad_cast);
    EXPECT_THROW(gadget.getInt("Alpha"), std::bad_cast);
    EXPECT_EQ(gadget.getAlpha(), 0.5f);
}

TEST_F(PropertyTest, UnknownNameIsReportedAndChangesNothing)
{
    EXPECT_FALSE(gadget.hasObjectProperty("Missing"));
    EXPECT_EQ(gadget.findProperty("Missing"), nullptr);
    gadget.set("Missing", "1");
    gadget.setAny("Missing", Ogre::Any(1.0f));
    EXPECT_EQ(gadget.get("Missing"), "");
    EXPECT_FALSE(gadget.getAny("Missing").has_value());
    EXPECT_EQ(gadget.getFloat("Missing"), 0.0f);
    EXPECT_FALSE(gadget.createAnimableValue("Missing"));
    EXPECT_TRUE(warned("'Missing' of object 'gadget'"));
    EXPECT_EQ(listener.messages.size(), 6u);
}

TEST_F(PropertyTest, DescriptionKeepsTheConstructorArguments)
{
    const Property& alpha = Gadget::AlphaProperty;
    EXPECT_EQ(alpha.getName(), ObjectName("Alpha"));
    EXPECT_EQ(alpha.getMinimum(), 0.0f);
    EXPECT_EQ(alpha.getMaximum(), 1.0f);
    EXPECT_EQ(alpha.getFlags(), 3u);
    EXPECT_EQ(alpha.getEditorType(), ObjectName("Slider"));
    EXPECT_EQ(alpha.getGroup(), ObjectName("Gadget"));
    EXPECT_EQ(alpha.getTypeName(), StringUtil::typeToTypeName(0.0f));
    EXPECT_EQ(Gadget::RotationProperty.getTypeName(), StringUtil::typeToTypeName(Rotate()));
    EXPECT_EQ(Gadget::LayerProperty.getMinimum(), -10.0f);
    EXPECT_TRUE(alpha.isWritable());
    EXPECT_FALSE(alpha.isReadOnly());

    // The animable kinds answer as their plain kinds, apart from being animable.
    EXPECT_EQ(alpha.getType(), typeid(float));
    EXPECT_EQ(alpha.getType(), Gadget::ScaleProperty.getType());
    EXPECT_TRUE(alpha.isAnimable());
    EXPECT_FALSE(Gadget::ScaleProperty.isAnimable());
    EXPECT_FALSE(Gadget::ScaleProperty.createAnimableValue(&gadget));

    Gadget::PositionProperty.setUserEditable(false);
    EXPECT_FALSE(Gadget::PositionProperty.isUserEditable());
    EXPECT_TRUE(Gadget::PositionAsVector4Property.isUserEditable());
}

/// A property that only reports a type record, to reach the OGRE value types
/// that no test owner declares.
class TypeOnlyProperty : public Property
{
public:
    explicit TypeOnlyProperty(const std::type_info& type) : Property("TypeOnly", 0, 0, 0, "", ""), m_type(type) {}
    const std::type_info& getType() const override { return m_type; }
    void set(ObjectBase*, const std::string&) override {}
    void setAny(ObjectBase*, const Ogre::Any&) override {}
    std::string get(ObjectBase*) override { return {}; }
    Ogre::Any getAny(ObjectBase*) override { return {}; }
    FunctorBase* createSetterFunctor(ObjectBase*) override { return nullptr; }
    FunctorBase* createGetterFunctor(ObjectBase*) override { return nullptr; }

private:
    const std::type_info& m_type;
};

/// An animable value that takes only values of type V, as a property of that type hands out.
template <class V> class OnlyValue : public Ogre::AnimableValue
{
public:
    using Argument = std::conditional_t<std::is_arithmetic_v<V>, V, const V&>;

    explicit OnlyValue(ValueType type) : Ogre::AnimableValue(type) {}
    void setCurrentStateAsBaseValue() override {}
    using Ogre::AnimableValue::setAsBaseValue;
    using Ogre::AnimableValue::setValue;
    void setValue(Argument value) override { received = value; }

    std::optional<V> received;
};

/// OGRE brings the base value back through the overload that the value type names, so a wrong type reaches
/// another overload, which throws, or loses parts of the value.
template <class V> void expectBaseValueComesBack(const V& value)
{
    SCOPED_TRACE(demangleTypeName(typeid(V)));
    EXPECT_TRUE(Property::hasOgreValueType(typeid(V)));
    OnlyValue<V> animable(TypeOnlyProperty(typeid(V)).getOgreValueType());
    animable.setAsBaseValue(value);
    EXPECT_NO_THROW(animable.resetToBaseValue());
    ASSERT_TRUE(animable.received.has_value());
    EXPECT_EQ(*animable.received, value);
}

TEST_F(PropertyTest, OgreValueTypeMatchesTheValueType)
{
    expectBaseValueComesBack(7);
    expectBaseValueComesBack(0.25f);
    expectBaseValueComesBack(Ogre::Vector2(1.0f, 2.0f));
    expectBaseValueComesBack(Ogre::Vector3(1.0f, 2.0f, 3.0f));
    expectBaseValueComesBack(Ogre::Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    expectBaseValueComesBack(Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
    expectBaseValueComesBack(Ogre::Quaternion(0.5f, 0.5f, -0.5f, 0.5f));
    expectBaseValueComesBack(Ogre::Radian(0.5f));
    // OGRE keeps a base value in degrees as radians and reads it back as degrees: only zero comes back unchanged.
    expectBaseValueComesBack(Ogre::Degree(0.0f));
    EXPECT_FALSE(Property::hasOgreValueType(typeid(bool)));
    EXPECT_EQ(Gadget::PositionAsVector4Property.getOgreValueType(), Ogre::AnimableValue::VECTOR4);
}

TEST_F(PropertyTest, FunctorsAreIndependentAndReadTheCurrentValue)
{
    std::unique_ptr<VoidFunctor<float>> first(Gadget::AlphaProperty.createGetterFunctor(&gadget));
    std::unique_ptr<VoidFunctor<float>> second(Gadget::AlphaProperty.createGetterFunctor(&gadget));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());

    gadget.setAlpha(0.25f);
    EXPECT_EQ((*first)(), 0.25f);
    first.reset();
    gadget.setAlpha(0.75f);
    EXPECT_EQ((*second)(), 0.75f);

    std::unique_ptr<Functor<void, const Ogre::Vector2&>> setter(
        Gadget::PositionRelativeProperty.createSetterFunctor(&gadget));
    (*setter)(Ogre::Vector2(0.5f, 0.25f));
    EXPECT_EQ(gadget.getPositionRelative(), Ogre::Vector2(0.5f, 0.25f));
}

TEST_F(PropertyTest, SubclassListsItsBaseFirst)
{
    Widget widget;
    const std::list<Property*> list = widget.getPropertyList();
    std::list<Property*> expected = gadget.getPropertyList();
    expected.push_back(&Widget::EnabledProperty);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(list.front(), &Gadget::VisibleProperty);
    EXPECT_TRUE(Object().getPropertyList().empty());

    // A property of the subclass and one of the base both reach the right member.
    widget.set("Enabled", "true");
    widget.set("Alpha", "0.5");
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(widget.getAlpha(), 0.5f);
    EXPECT_FALSE(gadget.hasObjectProperty("Enabled"));
}

TEST_F(PropertyTest, FlagNamesGoToZeroThenEachSingleFlag)
{
    std::string names = "None:GroupDefault:GroupDistortion";
    for (int flag = 3; flag < 32; ++flag)
        names += ":Flag" + std::to_string(flag);
    names += ":Refraction";
    Gadget::VisibilityFlagsProperty.setFlagNames(names);

    const std::map<unsigned int, std::string>& map = Gadget::VisibilityFlagsProperty.getEnumeratedNameMap();
    ASSERT_EQ(map.size(), 33u);
    EXPECT_EQ(map.at(0), "None");
    EXPECT_EQ(map.at(1), "GroupDefault");
    EXPECT_EQ(map.at(2), "GroupDistortion");
    EXPECT_EQ(map.at(4), "Flag3");
    EXPECT_EQ(map.at(2147483648u), "Refraction");
    EXPECT_EQ(Gadget::VisibilityFlagsProperty.getEnumeratedNames().size(), 33u);
    EXPECT_TRUE(listener.messages.empty());

    // A 34th name has no flag left; it must not wrap round onto the empty set.
    Gadget::VisibilityFlagsProperty.setFlagNames(names + ":Overflow");
    EXPECT_EQ(map.size(), 33u);
    EXPECT_EQ(map.at(0), "None");
    EXPECT_TRUE(warned("'Overflow'"));

    Gadget::VisibilityFlagsProperty.setFlagNames("Off:On");
    EXPECT_EQ(map, (std::map<unsigned int, std::string>{{0, "Off"}, {1, "On"}}));
}

TEST_F(PropertyTest, EnumStringNamesConsecutiveValues)
{
    Gadget::LayerProperty.setEnumString("Back:Middle:Front");
    EXPECT_EQ(Gadget::LayerProperty.getEnumeratedNames(), (std::vector<std::string>{"Back", "Middle", "Front"}));
    EXPECT_EQ(Gadget::LayerProperty.getEnumeratedNameMap(),
              (std::map<unsigned int, std::string>{{0, "Back"}, {1, "Middle"}, {2, "Front"}}));
}

TEST_F(PropertyTest, DeltaIsAddedToTheCurrentValue)
{
    gadget.setAlpha(0.5f);
    Ogre::SharedPtr<Ogre::AnimableValue> alpha = gadget.createAnimableValue("Alpha");
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->getType(), Ogre::AnimableValue::REAL);
    alpha->applyDeltaValue(0.25f);
    EXPECT_EQ(gadget.getAlpha(), 0.75f);
    alpha->applyDeltaValue(0.25f);
    EXPECT_EQ(gadget.getAlpha(), 1.0f);

    gadget.setLayer(2);
    Ogre::SharedPtr<Ogre::AnimableValue> layer = gadget.createAnimableValue("Layer");
    layer->applyDeltaValue(3);
    EXPECT_EQ(gadget.getLayer(), 5);

    gadget.setPositionAsVector4(Ogre::Vector4(1, 2, 3, 4));
    Ogre::SharedPtr<Ogre::AnimableValue> position = gadget.createAnimableValue("PositionAsVector4");
    position->applyDeltaValue(Ogre::Vector4(1, 1, 1, 1));
    EXPECT_EQ(gadget.getPositionAsVector4(), Ogre::Vector4(2, 3, 4, 5));
    position->setValue(Ogre::Any(Ogre::Vector4(0, 0, 0, 1)));
    EXPECT_EQ(gadget.getPositionAsVector4(), Ogre::Vector4(0, 0, 0, 1));

    EXPECT_EQ(static_cast<AnimablePropertyValue&>(*position).getProperty(), &Gadget::PositionAsVector4Property);

    // A class-typed value whose getter computes it by value animates the same way.
    gadget.setPosition(UVector2(UDim(0.5f, 10.0f), UDim(0.25f, -4.0f)));
    Ogre::SharedPtr<Ogre::AnimableValue> parts = gadget.createAnimableValue("PositionParts");
    ASSERT_TRUE(parts);
    parts->applyDeltaValue(Ogre::Vector4(0.5f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(gadget.getPosition(), UVector2(UDim(1.0f, 11.0f), UDim(0.25f, -4.0f)));
}

TEST_F(PropertyTest, BaseValueIsZeroUntilTheCurrentStateIsTaken)
{
    gadget.setAlpha(0.5f);
    gadget.setPositionRelative(Ogre::Vector2(0.5f, 0.25f));
    Ogre::SharedPtr<Ogre::AnimableValue> alpha = gadget.createAnimableValue("Alpha");
    Ogre::SharedPtr<Ogre::AnimableValue> position = gadget.createAnimableValue("PositionRelative");
    alpha->resetToBaseValue();
    position->resetToBaseValue();
    EXPECT_EQ(gadget.getAlpha(), 0.0f);
    EXPECT_EQ(gadget.getPositionRelative(), Ogre::Vector2::ZERO);

    gadget.setAlpha(0.75f);
    alpha->setCurrentStateAsBaseValue();
    alpha->setValue(0.25f);
    EXPECT_EQ(gadget.getAlpha(), 0.25f);
    alpha->resetToBaseValue();
    EXPECT_EQ(gadget.getAlpha(), 0.75f);
}

TEST_F(PropertyTest, AnimableValuesOfOneObjectAreIndependent)
{
    Ogre::SharedPtr<Ogre::AnimableValue> first = gadget.createAnimableValue("Alpha");
    Ogre::SharedPtr<Ogre::AnimableValue> second = gadget.createAnimableValue("Alpha");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    first.reset();
    gadget.setAlpha(0.25f);
    second->applyDeltaValue(0.5f);
    EXPECT_EQ(gadget.getAlpha(), 0.75f);
}

TEST_F(PropertyTest, PlainPropertyGivesNoAnimableValue)
{
    EXPECT_FALSE(gadget.createAnimableValue("Scale"));
    EXPECT_TRUE(warned("'Scale' of object 'gadget'"));
}

} // namespace
