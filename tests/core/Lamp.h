#pragma once
/// An object with properties of several types, animable and not, for the tests of animations and of the script
/// binding. It counts its alpha writes and can act from inside the alpha setter.

#include "KoroAnimableProperty.h"
#include "KoroProperty.h"
#include "engine/core/Object.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <functional>
#include <list>

namespace testing_support
{

constexpr unsigned int ReadWrite = Koro::Property::FlagReadable | Koro::Property::FlagWritable;

class Lamp : public Koro::Object
{
public:
    explicit Lamp(const Koro::ObjectName& name = "lamp") : Koro::Object(name) {}

    static Koro::GenericAnimableProperty<Lamp, float> AlphaProperty;
    static Koro::GenericAnimableProperty<Lamp, int> LayerProperty;
    static Koro::GenericAnimablePropertyConstRef<Lamp, Ogre::ColourValue> TintProperty;
    static Koro::GenericAnimablePropertyConstRef<Lamp, Ogre::Vector2> OffsetProperty;
    static Koro::GenericProperty<Lamp, bool> VisibleProperty;

    std::list<Koro::Property*> getPropertyList() const override
    {
        std::list<Koro::Property*> list = Koro::Object::getPropertyList();
        list.insert(list.end(), {&AlphaProperty, &LayerProperty, &TintProperty, &OffsetProperty, &VisibleProperty});
        return list;
    }

    void setAlpha(float value)
    {
        m_alpha = value;
        ++alphaWrites;
        if (onAlphaWritten)
            onAlphaWritten();
    }
    float getAlpha() const { return m_alpha; }
    void setLayer(int value) { m_layer = value; }
    int getLayer() const { return m_layer; }
    void setTint(const Ogre::ColourValue& value) { m_tint = value; }
    const Ogre::ColourValue& getTint() const { return m_tint; }
    void setOffset(const Ogre::Vector2& value) { m_offset = value; }
    const Ogre::Vector2& getOffset() const { return m_offset; }
    void setVisible(bool value) { m_visible = value; }
    bool isVisible() const { return m_visible; }

    int alphaWrites = 0;
    /// Runs inside the alpha setter, to act from within an animation step.
    std::function<void()> onAlphaWritten;

private:
    float m_alpha = 0.0f;
    int m_layer = 0;
    Ogre::ColourValue m_tint = Ogre::ColourValue::Black;
    Ogre::Vector2 m_offset = Ogre::Vector2::ZERO;
    bool m_visible = true;
};

inline Koro::GenericAnimableProperty<Lamp, float> Lamp::AlphaProperty("Alpha", &Lamp::setAlpha, &Lamp::getAlpha, "Lamp",
                                                                      "Slider", 0.0f, 1.0f, ReadWrite);
inline Koro::GenericAnimableProperty<Lamp, int> Lamp::LayerProperty("Layer", &Lamp::setLayer, &Lamp::getLayer, "Lamp",
                                                                    "Spinbox", -10.0f, 10.0f, ReadWrite);
inline Koro::GenericAnimablePropertyConstRef<Lamp, Ogre::ColourValue>
    Lamp::TintProperty("Tint", &Lamp::setTint, &Lamp::getTint, "Lamp", "ColorChooser", 0.0f, 0.0f, ReadWrite);
inline Koro::GenericAnimablePropertyConstRef<Lamp, Ogre::Vector2>
    Lamp::OffsetProperty("Offset", &Lamp::setOffset, &Lamp::getOffset, "Lamp", "Vector2Editor", 0.0f, 0.0f, ReadWrite);
inline Koro::GenericProperty<Lamp, bool> Lamp::VisibleProperty("Visible", &Lamp::setVisible, &Lamp::isVisible, "Lamp",
                                                               "Checkbox", 0.0f, 0.0f, ReadWrite);

} // namespace testing_support
