#pragma once
/// Components that keep the properties they are given, for the parts of a game object the engine does not
/// simulate (scene nodes, camera controllers and inputs, entities, lights, particles): a description, a script or
/// the game sets a value by name and reads back exactly what it set.
///
/// A component type lists its properties once, as `HeldPropertyRow`s of name, value kind and start value;
/// `HeldPropertyTable` turns the rows into property objects, built on first use and kept for the life of the
/// process, and each component holds one value per row. Types with nothing but such properties are registered
/// through `HeldComponentFactory`; types with operations of their own derive from `PropertyHolderComponent` and
/// end their constructor with `initFromObjectDesc(desc)`.

#include "KoroComponentFactory.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectName.h"

#include <OgreAny.h>

#include <cstddef>
#include <initializer_list>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{

class Property;

/// The value types a held property may have; degrees are written as their number.
enum class HeldValue
{
    Bool,
    Int,
    Float,
    Name,
    Text,
    Vector2,
    Vector3,
    Colour,
    Degree,
    Rotation
};

struct HeldPropertyRow
{
    const char* name;
    HeldValue kind;
    /// The start value in its text form; empty gives the type's zero (the invalid name, the empty text).
    const char* initial;
};

class HeldPropertyTable
{
public:
    HeldPropertyTable(const char* group, std::initializer_list<HeldPropertyRow> rows);
    ~HeldPropertyTable();
    HeldPropertyTable(const HeldPropertyTable&) = delete;
    HeldPropertyTable& operator=(const HeldPropertyTable&) = delete;

    const std::vector<Property*>& getProperties() const { return m_properties; }
    const std::vector<Ogre::Any>& getInitialValues() const { return m_initial; }

private:
    std::vector<std::unique_ptr<Property>> m_owned;
    std::vector<Property*> m_properties;
    std::vector<Ogre::Any> m_initial;
};

class PropertyHolderComponent : public Component
{
public:
    /// The table must outlive the component; tables are built once and never destroyed.
    PropertyHolderComponent(const ComponentDesc& desc, const HeldPropertyTable& table);
    ~PropertyHolderComponent() override;

    /// The base's properties, then the table's in its order.
    std::list<Property*> getPropertyList() const override;

    /// For the held properties: the value of the row at `slot`, which must be of type V.
    template <class V> const V& getHeld(std::size_t slot) const { return *Ogre::any_cast<V>(&m_values[slot]); }
    template <class V> void setHeld(std::size_t slot, const V& value) { m_values[slot] = Ogre::Any(value); }
    const Ogre::Any& _getHeldAny(std::size_t slot) const { return m_values[slot]; }
    void _setHeldAny(std::size_t slot, const Ogre::Any& value) { m_values[slot] = value; }

private:
    const HeldPropertyTable& m_table;
    std::vector<Ogre::Any> m_values;
};

/// Registers a type that is nothing but its held properties: a `PropertyHolderComponent` with that name, id and
/// table, built from the description's values.
class HeldComponentFactory : public ComponentFactoryBase
{
public:
    HeldComponentFactory(const ObjectName& typeName, unsigned int typeID, const HeldPropertyTable& table);
    ~HeldComponentFactory() override;

    refs::Ptr<Component> createComponent(const ComponentDesc& desc) override;

private:
    const HeldPropertyTable& m_table;
};

} // namespace Koro
