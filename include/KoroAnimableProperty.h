#pragma once
/// Properties that the engine can animate, and the animable values they hand out.
///
/// `GenericAnimableProperty<T,V>` and `GenericAnimablePropertyConstRef<T,V>` are the plain kinds of KoroProperty.h
/// that also answer `createAnimableValue`: each call makes a new `GenericAnimableValue` (or its `ConstRef` twin)
/// bound to one owner through its own setter and getter functors. Whoever drives an animation holds the value in
/// an `Ogre::SharedPtr` and must release it before the owner goes, since the functors point at the owner. V is one
/// of the types that OGRE animates and that have a text form: int, float, OGRE's vectors and colours.

#include "KoroFunctor.h"
#include "KoroProperty.h"
#include "engine/core/Property.h"

#include <OgreAnimable.h>
#include <OgreSharedPtr.h>
#include <OgreVector.h>

#include <type_traits>

namespace Koro
{

template <class V>
constexpr bool isOgreAnimableType =
    std::is_same_v<V, int> || std::is_same_v<V, float> || std::is_same_v<V, Ogre::Vector2> ||
    std::is_same_v<V, Ogre::Vector3> || std::is_same_v<V, Ogre::Vector4> || std::is_same_v<V, Ogre::ColourValue> ||
    std::is_same_v<V, Ogre::Quaternion> || std::is_same_v<V, Ogre::Radian> || std::is_same_v<V, Ogre::Degree>;

/// The body shared by both value kinds. `setValue` writes through the owner's setter; `applyDeltaValue` adds the
/// delta to the owner's current value, not to the base value. The base value starts at zero and changes only
/// through `setCurrentStateAsBaseValue` or OGRE's own `setAsBaseValue`.
template <class T, class V, class A, class R> class GenericAnimableValueBase : public AnimablePropertyValue
{
public:
    using TypedProperty = GenericPropertyBase<T, V, A, R>;

    GenericAnimableValueBase(T* owner, TypedProperty* property, ValueType type)
        : AnimablePropertyValue(property, type), m_setter(property->createSetterFunctor(owner)),
          m_getter(property->createGetterFunctor(owner))
    {
        Ogre::AnimableValue::setAsBaseValue(Ogre::Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    }
    GenericAnimableValueBase(const GenericAnimableValueBase&) = delete;
    GenericAnimableValueBase& operator=(const GenericAnimableValueBase&) = delete;
    ~GenericAnimableValueBase() override
    {
        delete m_setter;
        delete m_getter;
    }

    // The overloads for other types stay OGRE's.
    using Ogre::AnimableValue::applyDeltaValue;
    using Ogre::AnimableValue::setValue;

    /// OGRE passes numbers by value and its classes by constant reference, whichever way the owner's accessors
    /// take them, so a class-typed value may also come from a by-value getter that computes it.
    using OgreArgument = std::conditional_t<std::is_arithmetic_v<V>, V, const V&>;

    void setCurrentStateAsBaseValue() override { setAsBaseValue((*m_getter)()); }
    void setValue(OgreArgument value) override { (*m_setter)(value); }
    void applyDeltaValue(OgreArgument delta) override { setValue(V((*m_getter)() + delta)); }

private:
    Functor<void, A>* m_setter;
    VoidFunctor<R>* m_getter;
};

template <class T, class V> class GenericAnimableValue : public GenericAnimableValueBase<T, V, V, V>
{
public:
    using GenericAnimableValueBase<T, V, V, V>::GenericAnimableValueBase;
};

template <class T, class V>
class GenericAnimableValueConstRef : public GenericAnimableValueBase<T, V, const V&, const V&>
{
public:
    using GenericAnimableValueBase<T, V, const V&, const V&>::GenericAnimableValueBase;
};

template <class T, class V> class GenericAnimableProperty : public GenericProperty<T, V>
{
    static_assert(isOgreAnimableType<V>, "OGRE cannot animate this value type");

public:
    using GenericProperty<T, V>::GenericProperty;

    Ogre::SharedPtr<Ogre::AnimableValue> createAnimableValue(ObjectBase* object) override
    {
        return Ogre::SharedPtr<Ogre::AnimableValue>(
            new GenericAnimableValue<T, V>(this->owner(object), this, this->getOgreValueType()));
    }
    bool isAnimable() const override { return true; }
};

template <class T, class V> class GenericAnimablePropertyConstRef : public GenericPropertyConstRef<T, V>
{
    static_assert(isOgreAnimableType<V>, "OGRE cannot animate this value type");

public:
    using GenericPropertyConstRef<T, V>::GenericPropertyConstRef;

    Ogre::SharedPtr<Ogre::AnimableValue> createAnimableValue(ObjectBase* object) override
    {
        return Ogre::SharedPtr<Ogre::AnimableValue>(
            new GenericAnimableValueConstRef<T, V>(this->owner(object), this, this->getOgreValueType()));
    }
    bool isAnimable() const override { return true; }
};

} // namespace Koro
