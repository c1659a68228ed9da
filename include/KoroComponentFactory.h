#pragma once
/// Factories of components, one per component type, registered with `ComponentProvider`, which owns them.
///
/// A component type T names itself with static `getComponentTypeName()` and `getComponentTypeID()`, is built from
/// a `const ComponentDesc&` and reads the description class `T::DescType`. `ComponentFactory<T>` takes both
/// identities from T and holds no constants of its own.

#include "KoroPtr.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/ObjectName.h"

#include <cstdint>
#include <type_traits>

namespace Koro
{

class ComponentFactoryBase
{
public:
    ComponentFactoryBase();
    virtual ~ComponentFactoryBase();
    ComponentFactoryBase(const ComponentFactoryBase&) = delete;
    ComponentFactoryBase& operator=(const ComponentFactoryBase&) = delete;

    /// A new component built from the description, held by a fresh count block.
    virtual refs::Ptr<Component> createComponent(const ComponentDesc& desc) = 0;
    /// A new default description of the component's own description class.
    virtual void createDesc(refs::Ptr<ComponentDesc>& desc);
    virtual void createDesc(ComponentDesc*& desc);
    virtual const ObjectName& getTypeName() const;
    virtual std::uint32_t getTypeID() const;

protected:
    ObjectName m_typeName;
    std::uint32_t m_typeID;
};

template <class T> class ComponentFactory : public ComponentFactoryBase
{
public:
    ComponentFactory()
    {
        m_typeName = T::getComponentTypeName();
        m_typeID = T::getComponentTypeID();
    }
    ~ComponentFactory() override = default;

    refs::Ptr<Component> createComponent(const ComponentDesc& desc) override
    {
        refs::Ptr<T> component = refs::makePtr<T>(desc);
        component->_setHasUpdates(overridesUpdate());
        return component;
    }
    void createDesc(refs::Ptr<ComponentDesc>& desc) override { desc = refs::makePtr<typename T::DescType>(); }
    void createDesc(ComponentDesc*& desc) override { desc = new typename T::DescType; }

private:
    /// A class that keeps the base's `onUpdate` names the base's member; one whose override cannot be named here
    /// counts as updating.
    static constexpr bool overridesUpdate()
    {
        if constexpr (requires { &T::onUpdate; })
            return !std::is_same_v<decltype(&T::onUpdate), void (Component::*)(float)>;
        else
            return true;
    }
};

} // namespace Koro
