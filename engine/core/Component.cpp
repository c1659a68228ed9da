#include "engine/core/Component.h"
#include "KoroComponentFactory.h"
#include "engine/core/ComponentDesc.h"
#include "engine/core/Log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KORO_COMPONENT_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KORO_COMPONENT_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define KORO_COMPONENT_POISON(block, size) ((void)(block), (void)(size))
#define KORO_COMPONENT_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Koro
{

namespace
{

/// The component allocator. Blocks are grouped in size classes of `Granularity` bytes up to `LargestPooled`; a
/// freed block goes onto its class's list and serves the next component of that size. Larger components go to the
/// general allocator. Plain arrays of pointers, so that the lists outlive every static destructor: components
/// held by singletons die while the process ends.
constexpr std::size_t Granularity = 16;
constexpr std::size_t LargestPooled = 1024;
constexpr std::size_t SizeClassCount = LargestPooled / Granularity;

struct FreeBlock
{
    FreeBlock* next;
};

FreeBlock* freeLists[SizeClassCount] = {};

std::size_t sizeClassOf(std::size_t size)
{
    return (size == 0 ? 0 : (size - 1) / Granularity);
}

Component::Construction* currentConstruction = nullptr;

const ObjectName& componentTypeName()
{
    static const ObjectName name("Component");
    return name;
}

} // namespace

Component::Construction::Construction(GameObject* owner, const ComponentFactoryBase* factory)
    : m_owner(owner), m_factory(factory), m_outer(currentConstruction)
{
    currentConstruction = this;
}

Component::Construction::~Construction()
{
    currentConstruction = m_outer;
}

Component::Component(const ComponentDesc& desc)
    : Object(desc.getObjectName()), m_gameObject(nullptr), m_typeID(InvalidTypeID), m_typeName(desc.getTypeName())
{
    if (currentConstruction)
    {
        m_gameObject = currentConstruction->m_owner;
        if (const ComponentFactoryBase* factory = currentConstruction->m_factory)
        {
            m_typeID = factory->getTypeID();
            m_typeName = factory->getTypeName();
        }
        // Only the outermost component of a construction belongs to its owner; one it builds for itself does not.
        currentConstruction->m_owner = nullptr;
        currentConstruction->m_factory = nullptr;
    }
}

Component::~Component() = default;

unsigned int Component::getTypeID() const
{
    return m_typeID;
}

const ObjectName& Component::getTypeName() const
{
    return m_typeName.isValid() ? m_typeName : componentTypeName();
}

void Component::initialize() {}

void Component::deinitialize() {}

bool Component::isInitialized() const
{
    return m_initialized;
}

void Component::onLevelLoadFinished(Level*) {}

void Component::onUpdate(float) {}

void Component::onComponentAddedToOwner(Component*) {}

void Component::onComponentRemovedFromOwner(Component*) {}

void Component::onOwnerAddedToLevel(Level*) {}

void Component::onOwnerRemovedFromLevel(Level*) {}

void* Component::operator new(std::size_t size)
{
    if (size > LargestPooled)
        return ::operator new(size);
    const std::size_t sizeClass = sizeClassOf(size);
    const std::size_t blockSize = (sizeClass + 1) * Granularity;
    FreeBlock* block = freeLists[sizeClass];
    if (!block)
        return ::operator new(blockSize);
    KORO_COMPONENT_UNPOISON(block, blockSize);
    freeLists[sizeClass] = block->next;
    return block;
}

void Component::operator delete(void* memory, std::size_t size) noexcept
{
    if (!memory)
        return;
    if (size > LargestPooled)
    {
        ::operator delete(memory);
        return;
    }
    const std::size_t sizeClass = sizeClassOf(size);
    auto* block = static_cast<FreeBlock*>(memory);
    block->next = freeLists[sizeClass];
    freeLists[sizeClass] = block;
    // The link stays readable; a stale pointer into the rest of the block is reported.
    KORO_COMPONENT_POISON(reinterpret_cast<unsigned char*>(block) + sizeof(FreeBlock),
                          (sizeClass + 1) * Granularity - sizeof(FreeBlock));
}

ComponentFactoryBase::ComponentFactoryBase()
    : m_typeName(static_cast<const char*>(nullptr)), m_typeID(Component::InvalidTypeID)
{
}

ComponentFactoryBase::~ComponentFactoryBase() = default;

void ComponentFactoryBase::createDesc(refs::Ptr<ComponentDesc>& desc)
{
    desc = refs::makePtr<ComponentDesc>();
}

void ComponentFactoryBase::createDesc(ComponentDesc*& desc)
{
    desc = new ComponentDesc;
}

const ObjectName& ComponentFactoryBase::getTypeName() const
{
    return m_typeName;
}

std::uint32_t ComponentFactoryBase::getTypeID() const
{
    return m_typeID;
}

ComponentProvider::ComponentProvider() = default;

ComponentProvider::~ComponentProvider() = default;

void ComponentProvider::registerFactory(ComponentFactoryBase* factory)
{
    if (!factory)
    {
        KORO_LOG_ERROR("Cannot register a null component factory.");
        return;
    }
    std::unique_ptr<ComponentFactoryBase> owned(factory);
    const ObjectName typeName = factory->getTypeName();
    auto existing = m_factories.find(typeName);
    if (existing != m_factories.end())
    {
        if (existing->second.get() == factory)
        {
            owned.release();
            return;
        }
        auto byID = m_factoriesByID.find(existing->second->getTypeID());
        if (byID != m_factoriesByID.end() && byID->second == existing->second.get())
            m_factoriesByID.erase(byID);
        m_factories.erase(existing);
    }
    auto sameID = m_factoriesByID.find(factory->getTypeID());
    if (sameID != m_factoriesByID.end())
        KORO_LOG_WARNING("Component type '" + typeName.toString() + "' takes the id " +
                         std::to_string(factory->getTypeID()) + " from '" + sameID->second->getTypeName().toString() +
                         "'.");
    m_factoriesByID[factory->getTypeID()] = factory;
    m_factories.emplace(typeName, std::move(owned));
}

ComponentFactoryBase* ComponentProvider::getFactory(const ObjectName& typeName) const
{
    auto it = m_factories.find(typeName);
    return it == m_factories.end() ? nullptr : it->second.get();
}

ComponentFactoryBase* ComponentProvider::getFactoryByID(unsigned int typeID) const
{
    auto it = m_factoriesByID.find(typeID);
    return it == m_factoriesByID.end() ? nullptr : it->second;
}

refs::Ptr<Component> ComponentProvider::createComponent(const ComponentDesc& desc, GameObject* owner)
{
    ComponentFactoryBase* factory = getFactory(desc.getTypeName());
    if (!factory)
    {
        KORO_LOG_ERROR("There is no component factory for the type '" + desc.getTypeName().toString() +
                       "' of component '" + desc.getObjectName().toString() + "'.");
        return refs::Ptr<Component>();
    }
    Component::Construction construction(owner, factory);
    return factory->createComponent(desc);
}

refs::Ptr<ComponentDesc> ComponentProvider::createDesc(const ObjectName& typeName)
{
    refs::Ptr<ComponentDesc> desc;
    ComponentFactoryBase* factory = getFactory(typeName);
    if (!factory)
    {
        KORO_LOG_ERROR("There is no component factory for the type '" + typeName.toString() + "'.");
        return desc;
    }
    factory->createDesc(desc);
    if (desc.isValid())
        desc->setTypeName(typeName);
    return desc;
}

} // namespace Koro
