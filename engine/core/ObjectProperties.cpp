#include "engine/core/Object.h"

#include "KoroAssert.h"
#include "KoroStringConverter.h"
#include "engine/core/Animation.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Log.h"
#include "engine/core/Property.h"

#include <OgreAnimable.h>

#include <cmath>
#include <memory>
#include <typeinfo>
#include <utility>

namespace Koro
{

namespace
{

std::string describe(const ObjectName& property, const Object& object)
{
    return "property '" + property.toString() + "' of object '" + object.getNameAsString() + "'";
}

Property* findOrWarn(const Object& object, const ObjectName& name, const char* action)
{
    Property* property = object.findProperty(name);
    if (!property)
        KORO_LOG_WARNING(std::string("Cannot ") + action + " unknown " + describe(name, object));
    return property;
}

/// The value as one of type V, also from the other numeric type: scripts pass whole numbers for floats.
template <class V> bool convertTarget(const Ogre::Any& any, AnimationValue& out)
{
    if (const V* same = Ogre::any_cast<V>(&any))
    {
        out = *same;
        return true;
    }
    if constexpr (std::is_same_v<V, float>)
    {
        if (const int* whole = Ogre::any_cast<int>(&any))
        {
            out = static_cast<float>(*whole);
            return true;
        }
    }
    if constexpr (std::is_same_v<V, int>)
    {
        if (const float* real = Ogre::any_cast<float>(&any))
        {
            out = static_cast<int>(std::lround(*real));
            return true;
        }
    }
    return false;
}

template <std::size_t I> using Alternative = std::variant_alternative_t<I, AnimationValue>;

template <std::size_t... I>
bool toAnimationValue(const Ogre::Any& any, const std::type_info& type, AnimationValue& out, std::index_sequence<I...>)
{
    bool converted = false;
    ((type == typeid(Alternative<I>) && (converted = convertTarget<Alternative<I>>(any, out), true)) || ...);
    return converted;
}

/// Converts an Any to the animation value of the given type record; false when the types do not fit.
bool toAnimationValue(const Ogre::Any& any, const std::type_info& type, AnimationValue& out)
{
    return toAnimationValue(any, type, out, std::make_index_sequence<std::variant_size_v<AnimationValue>>());
}

/// Angles read as their number and quaternions as "w x y z", the order of OGRE's constructor.
template <class V> Ogre::Any parseTarget(const std::string& text)
{
    if constexpr (std::is_same_v<V, Ogre::Radian> || std::is_same_v<V, Ogre::Degree>)
        return Ogre::Any(V(fromString<float>(text)));
    else if constexpr (std::is_same_v<V, Ogre::Quaternion>)
    {
        const Ogre::Vector4 parts = fromString<Ogre::Vector4>(text);
        return Ogre::Any(Ogre::Quaternion(parts.x, parts.y, parts.z, parts.w));
    }
    else
        return Ogre::Any(fromString<V>(text));
}

/// The text read as a value of the given type record; empty when animation has no such type.
template <std::size_t... I>
Ogre::Any parseTarget(const std::string& text, const std::type_info& type, std::index_sequence<I...>)
{
    Ogre::Any value;
    ((type == typeid(Alternative<I>) && (value = parseTarget<Alternative<I>>(text), true)) || ...);
    return value;
}

} // namespace

std::list<Property*> Object::getPropertyList() const
{
    return {};
}

Property* Object::findProperty(const ObjectName& name) const
{
    for (Property* property : getPropertyList())
        if (property->getName() == name)
            return property;
    return nullptr;
}

bool Object::hasObjectProperty(const ObjectName& name) const
{
    return findProperty(name) != nullptr;
}

void Object::set(const ObjectName& name, const std::string& text)
{
    if (Property* property = findOrWarn(*this, name, "set"))
        property->set(this, text);
}

// Properties read through const getters, so reading does not change the object although the property interface
// takes it as modifiable.
std::string Object::get(const ObjectName& name) const
{
    Property* property = findOrWarn(*this, name, "get");
    return property ? property->get(const_cast<Object*>(this)) : std::string();
}

void Object::setAny(const ObjectName& name, const Ogre::Any& value)
{
    if (Property* property = findOrWarn(*this, name, "set"))
        property->setAny(this, value);
}

Ogre::Any Object::getAny(const ObjectName& name) const
{
    Property* property = findOrWarn(*this, name, "get");
    return property ? property->getAny(const_cast<Object*>(this)) : Ogre::Any();
}

void Object::setFloat(const ObjectName& name, float value)
{
    setAny(name, Ogre::Any(value));
}

void Object::setBool(const ObjectName& name, bool value)
{
    setAny(name, Ogre::Any(value));
}

void Object::setInt(const ObjectName& name, int value)
{
    setAny(name, Ogre::Any(value));
}

namespace
{

/// An unknown property reads as zero, after the warning; a property of another type throws, as `setAny` does.
template <class V> V typedValue(const Ogre::Any& value)
{
    return value.has_value() ? Ogre::any_cast<V>(value) : V{};
}

} // namespace

float Object::getFloat(const ObjectName& name) const
{
    return typedValue<float>(getAny(name));
}

bool Object::getBool(const ObjectName& name) const
{
    return typedValue<bool>(getAny(name));
}

int Object::getInt(const ObjectName& name) const
{
    return typedValue<int>(getAny(name));
}

Ogre::SharedPtr<Ogre::AnimableValue> Object::createAnimableValue(const ObjectName& name)
{
    Property* property = findOrWarn(*this, name, "animate");
    if (!property)
        return {};
    if (!property->isAnimable())
    {
        KORO_LOG_WARNING("Cannot animate " + describe(name, *this) + ": it is not animable");
        return {};
    }
    return property->createAnimableValue(this);
}

Interpolator* Object::animate(const ObjectName& name, const Ogre::Any& target, float seconds, unsigned int mode)
{
    Property* property = findOrWarn(*this, name, "animate");
    if (!property)
        return nullptr;
    if (!property->isAnimable())
    {
        KORO_LOG_WARNING("Cannot animate " + describe(name, *this) + ": it is not animable");
        return nullptr;
    }
    AnimationValue targetValue;
    if (!toAnimationValue(target, property->getType(), targetValue))
    {
        KORO_LOG_WARNING("Cannot animate " + describe(name, *this) + " of type " +
                         demangleTypeName(property->getType()) + " to a value of type " +
                         demangleTypeName(target.type()));
        return nullptr;
    }
    AnimationManager* manager = AnimationManager::getInstancePtr();
    if (!manager)
    {
        KORO_LOG_ERROR("Cannot animate " + describe(name, *this) + ": there is no animation manager");
        return nullptr;
    }
    if (mode > AnimationMode::EaseOut)
        KORO_LOG_WARNING("Unknown animation mode " + std::to_string(mode) + " for " + describe(name, *this) +
                         "; it runs linearly");

    Ogre::SharedPtr<Ogre::AnimableValue> value = property->createAnimableValue(this);
    AnimationValue startValue;
    if (!value || !toAnimationValue(property->getAny(this), property->getType(), startValue))
    {
        KORO_LOG_ERROR("Cannot animate " + describe(name, *this) + ": it gives no animable value");
        return nullptr;
    }
    const ObjectName& clock = getAnimationClock().isValid() ? getAnimationClock() : AnimationManager::DefaultClock;
    return manager->add(
        std::make_unique<Interpolator>(this, name, std::move(value), startValue, targetValue, seconds, mode, clock));
}

Interpolator* Object::animate(const ObjectName& name, const std::string& target, float seconds, unsigned int mode)
{
    // The Any form reports an unknown or unanimable property.
    const Property* property = findProperty(name);
    const Ogre::Any value = property ? parseTarget(target, property->getType(),
                                                   std::make_index_sequence<std::variant_size_v<AnimationValue>>())
                                     : Ogre::Any();
    return animate(name, value, seconds, mode);
}

/// Each typed target goes through the Any form, which checks it against the property's type.
#define KORO_ANIMATE_THROUGH_ANY(Type)                                                                                 \
    Interpolator* Object::animate(const ObjectName& name, Type target, float seconds, unsigned int mode)               \
    {                                                                                                                  \
        return animate(name, Ogre::Any(target), seconds, mode);                                                        \
    }

KORO_ANIMATE_THROUGH_ANY(float)
KORO_ANIMATE_THROUGH_ANY(int)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Vector2&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Vector3&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Vector4&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::ColourValue&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Quaternion&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Radian&)
KORO_ANIMATE_THROUGH_ANY(const Ogre::Degree&)
KORO_ANIMATE_THROUGH_ANY(const Rotate&)

#undef KORO_ANIMATE_THROUGH_ANY

bool Object::stopAnimatingProperty(const ObjectName& name)
{
    AnimationManager* manager = AnimationManager::getInstancePtr();
    return manager && manager->stop(this, name);
}

void Object::_onAnimationFinished(const ObjectName& name)
{
    fire(EventAnimationFinished, AnimationEventArgs(this, name));
}

void Object::stopAllAnimations()
{
    if (AnimationManager* manager = AnimationManager::getInstancePtr())
        manager->stopAllOf(this);
}

} // namespace Koro
