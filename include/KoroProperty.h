#pragma once
/// The typed properties that owner classes declare as static members.
///
/// `GenericProperty<T,V>` serves value types passed by value (bool, int, float, unsigned int),
/// `GenericPropertyConstRef<T,V>` class types passed by constant reference (names, strings, vectors, colours).
/// Both bind a setter and a const getter of the owner class T; every operation receives the owner as its
/// `ObjectBase` part and turns it into T by a static down-cast, so the object passed must be a T. The
/// constructor's argument order (name, setter, getter, group, editor type, range, flags) is the declarations' own;
/// the base takes range and flags first. `GenericBitMaskProperty<T,unsigned int>` adds names for single flags.

#include "KoroFunctor.h"
#include "KoroStringConverter.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Property.h"
#include "engine/core/StringUtil.h"

#include <OgreAny.h>
#include <OgreColourValue.h>
#include <OgreVector.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace Koro
{

/// The body shared by the by-value and the constant-reference kinds; A is the setter's parameter type and R the
/// getter's result type.
template <class T, class V, class A, class R> class GenericPropertyBase : public Property
{
public:
    using Setter = void (T::*)(A);
    using Getter = R (T::*)() const;

    GenericPropertyBase(const ObjectName& name, Setter setter, Getter getter, const ObjectName& group,
                        const ObjectName& editorType, float minimum, float maximum, unsigned int flags)
        : Property(name, minimum, maximum, flags, editorType, group), m_setter(setter), m_getter(getter)
    {
        // The start value of text reading is the default of every value type, defined for OGRE's vectors too.
        setTypeName(StringUtil::typeToTypeName(StringConverterStartValue<V>::get()));
    }

    const std::type_info& getType() const override { return typeid(V); }

    void set(ObjectBase* object, const std::string& text) override
    {
        const V value = fromString<V>(text);
        (owner(object)->*m_setter)(value);
    }
    void setAny(ObjectBase* object, const Ogre::Any& value) override
    {
        const V typed = Ogre::any_cast<V>(value);
        (owner(object)->*m_setter)(typed);
    }
    std::string get(ObjectBase* object) override { return toString<V>((owner(object)->*m_getter)()); }
    Ogre::Any getAny(ObjectBase* object) override { return Ogre::Any(V((owner(object)->*m_getter)())); }

    Functor<void, A>* createSetterFunctor(ObjectBase* object) override
    {
        return new PointerToMemberFunction<T, void, A>(owner(object), m_setter);
    }
    VoidFunctor<R>* createGetterFunctor(ObjectBase* object) override
    {
        return new PointerToVoidMemberFunction<T, R>(owner(object), m_getter);
    }

    Setter getSetter() const { return m_setter; }
    Getter getGetter() const { return m_getter; }

protected:
    static T* owner(ObjectBase* object) { return static_cast<T*>(object); }

private:
    Setter m_setter;
    Getter m_getter;
};

template <class T, class V> class GenericProperty : public GenericPropertyBase<T, V, V, V>
{
public:
    using GenericPropertyBase<T, V, V, V>::GenericPropertyBase;
};

template <class T, class V> class GenericPropertyConstRef : public GenericPropertyBase<T, V, const V&, const V&>
{
public:
    using GenericPropertyBase<T, V, const V&, const V&>::GenericPropertyBase;
};

template <class T, class V> class GenericBitMaskProperty;

/// A property whose value is a set of flags; `setFlagNames` names the empty set and each single flag.
template <class T> class GenericBitMaskProperty<T, unsigned int> : public GenericProperty<T, unsigned int>
{
public:
    using GenericProperty<T, unsigned int>::GenericProperty;

    /// The ":"-separated names go, in order, to the values 0, 1, 2, 4, 8, ... replacing earlier names. A 32-bit
    /// mask has 33 such values; names beyond them are dropped with a warning, since they would wrap to 0.
    void setFlagNames(const std::string& names)
    {
        constexpr std::size_t MaxFlagNames = 33;
        const std::vector<std::string> parts = StringUtil::split(names, ":");
        this->m_enumeratedNameMap.clear();
        this->m_enumeratedNames.clear();
        unsigned int value = 0;
        for (const std::string& part : parts)
        {
            if (this->m_enumeratedNames.size() == MaxFlagNames)
            {
                KORO_LOG_WARNING("Property '" + this->getName().toString() + "' has more flag names than flags; '" +
                                 part + "' and those after it are dropped");
                break;
            }
            this->m_enumeratedNameMap[value] = part;
            this->m_enumeratedNames.push_back(part);
            value = value == 0 ? 1 : value * 2;
        }
    }
};

} // namespace Koro
