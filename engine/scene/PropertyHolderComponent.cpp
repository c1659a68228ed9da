#include "engine/scene/PropertyHolderComponent.h"

#include "KoroFunctor.h"
#include "KoroStringConverter.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/Coordinates.h"
#include "engine/core/Property.h"
#include "engine/core/StringUtil.h"

#include <OgreColourValue.h>
#include <OgreMath.h>
#include <OgreVector.h>

#include <typeinfo>

namespace Koro
{

namespace
{

constexpr unsigned int ReadWrite = Property::FlagReadable | Property::FlagWritable;

/// Text forms of the held values; an angle has none of its own and is written as its degrees.
template <class V> V readText(const std::string& text)
{
    if constexpr (std::is_same_v<V, Ogre::Degree>)
        return Ogre::Degree(fromString<float>(text));
    else
        return fromString<V>(text);
}

template <class V> std::string writeText(const V& value)
{
    if constexpr (std::is_same_v<V, Ogre::Degree>)
        return toString(value.valueDegrees());
    else
        return toString(value);
}

template <class V> ObjectName typeNameOf()
{
    if constexpr (std::is_same_v<V, Ogre::Degree>)
        return ObjectName("Degree");
    else
        return StringUtil::typeToTypeName(StringConverterStartValue<V>::get());
}

PropertyHolderComponent& holderOf(ObjectBase* object)
{
    return *static_cast<PropertyHolderComponent*>(object);
}

template <class V> class HeldSetter : public Functor<void, const V&>
{
public:
    HeldSetter(PropertyHolderComponent& holder, std::size_t slot) : m_holder(holder), m_slot(slot) {}
    void operator()(const V& value) override { m_holder.setHeld(m_slot, value); }

private:
    PropertyHolderComponent& m_holder;
    std::size_t m_slot;
};

template <class V> class HeldGetter : public VoidFunctor<V>
{
public:
    HeldGetter(const PropertyHolderComponent& holder, std::size_t slot) : m_holder(holder), m_slot(slot) {}
    V operator()() override { return m_holder.getHeld<V>(m_slot); }

private:
    const PropertyHolderComponent& m_holder;
    std::size_t m_slot;
};

/// One row of a table: the value lives in the component, in the row's slot.
template <class V> class HeldProperty : public Property
{
public:
    HeldProperty(const ObjectName& name, const ObjectName& group, std::size_t slot)
        : Property(name, 0.0f, 0.0f, ReadWrite, ObjectName(), group), m_slot(slot)
    {
        setTypeName(typeNameOf<V>());
    }

    const std::type_info& getType() const override { return typeid(V); }
    void set(ObjectBase* object, const std::string& text) override
    {
        holderOf(object).setHeld(m_slot, readText<V>(text));
    }
    void setAny(ObjectBase* object, const Ogre::Any& value) override
    {
        // Throws `std::bad_cast` for another type before anything is written.
        holderOf(object).setHeld(m_slot, Ogre::any_cast<V>(value));
    }
    std::string get(ObjectBase* object) override { return writeText(holderOf(object).getHeld<V>(m_slot)); }
    Ogre::Any getAny(ObjectBase* object) override { return holderOf(object)._getHeldAny(m_slot); }
    FunctorBase* createSetterFunctor(ObjectBase* object) override
    {
        return new HeldSetter<V>(holderOf(object), m_slot);
    }
    FunctorBase* createGetterFunctor(ObjectBase* object) override
    {
        return new HeldGetter<V>(holderOf(object), m_slot);
    }

private:
    std::size_t m_slot;
};

template <class V>
void addRow(std::vector<std::unique_ptr<Property>>& owned, std::vector<Ogre::Any>& initial, const HeldPropertyRow& row,
            const ObjectName& group)
{
    owned.push_back(std::make_unique<HeldProperty<V>>(row.name, group, owned.size()));
    initial.emplace_back(readText<V>(row.initial ? row.initial : ""));
}

} // namespace

HeldPropertyTable::HeldPropertyTable(const char* group, std::initializer_list<HeldPropertyRow> rows)
{
    const ObjectName groupName(group);
    for (const HeldPropertyRow& row : rows)
    {
        switch (row.kind)
        {
        case HeldValue::Bool:
            addRow<bool>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Int:
            addRow<int>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Float:
            addRow<float>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Name:
            addRow<ObjectName>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Text:
            addRow<std::string>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Vector2:
            addRow<Ogre::Vector2>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Vector3:
            addRow<Ogre::Vector3>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Colour:
            addRow<Ogre::ColourValue>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Degree:
            addRow<Ogre::Degree>(m_owned, m_initial, row, groupName);
            break;
        case HeldValue::Rotation:
            addRow<Rotate>(m_owned, m_initial, row, groupName);
            break;
        }
    }
    for (const std::unique_ptr<Property>& property : m_owned)
        m_properties.push_back(property.get());
}

HeldPropertyTable::~HeldPropertyTable() = default;

PropertyHolderComponent::PropertyHolderComponent(const ComponentDesc& desc, const HeldPropertyTable& table)
    : Component(desc), m_table(table), m_values(table.getInitialValues())
{
}

PropertyHolderComponent::~PropertyHolderComponent() = default;

std::list<Property*> PropertyHolderComponent::getPropertyList() const
{
    std::list<Property*> list = Component::getPropertyList();
    list.insert(list.end(), m_table.getProperties().begin(), m_table.getProperties().end());
    return list;
}

HeldComponentFactory::HeldComponentFactory(const ObjectName& typeName, unsigned int typeID,
                                           const HeldPropertyTable& table)
    : m_table(table)
{
    m_typeName = typeName;
    m_typeID = typeID;
}

HeldComponentFactory::~HeldComponentFactory() = default;

refs::Ptr<Component> HeldComponentFactory::createComponent(const ComponentDesc& desc)
{
    refs::Ptr<Component> component = refs::makePtr<PropertyHolderComponent>(desc, m_table);
    component->initFromObjectDesc(desc);
    return component;
}

} // namespace Koro
