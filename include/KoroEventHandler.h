#pragma once
/// Event handlers: a member function `bool T::handler(const EventArgs&)` bound to an object.
///
/// `createEventHandler` makes one with a count block; handler memory comes from the engine's handler pool, so a
/// handler created on one side of a library boundary may be destroyed on the other. The bound object is not owned:
/// its owner ends the connection before it dies. `connectHandler` is the one way game code connects a member.

#include "KoroAssert.h"
#include "KoroFunctor.h"
#include "KoroMemoryPool.h"
#include "KoroPtr.h"
#include "engine/core/EventArgs.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"

#include <typeinfo>

namespace Koro
{

/// Engine part of every handler. Handlers are held by `refs::Ptr<EventHandlerBase>` and compared with `equals`.
class EventHandlerBase
{
public:
    static constexpr unsigned int PoolBlockSize = 128;
    static constexpr unsigned int PoolBlockCount = 131072;
    using Pool = MemoryPool<PoolBlockSize, PoolBlockCount>;
    /// The one pool of every handler in the process.
    static Pool& EventHandlerMemoryPool;

    EventHandlerBase();
    virtual ~EventHandlerBase();

    virtual bool call(const EventArgs& args) = 0;
    virtual bool equals(const EventHandlerBase& other) const = 0;
    virtual const std::type_info& getTypeInfo() const = 0;
};

template <class T>
class EventHandler : public PointerToMemberFunction<T, bool, const EventArgs&>, public EventHandlerBase
{
public:
    using Function = bool (T::*)(const EventArgs&);

    EventHandler(T* object, Function function) : PointerToMemberFunction<T, bool, const EventArgs&>(object, function) {}
    ~EventHandler() override = default;

    bool operator()(const EventArgs& args) override { return (this->m_object->*this->m_function)(args); }
    bool call(const EventArgs& args) override { return (this->m_object->*this->m_function)(args); }

    bool equals(const EventHandlerBase& other) const override
    {
        if (other.getTypeInfo() != getTypeInfo())
            return false;
        const auto& same = static_cast<const EventHandler<T>&>(other);
        return same.m_function == this->m_function && same.m_object == this->m_object;
    }
    const std::type_info& getTypeInfo() const override { return typeid(EventHandler<T>); }

    static void* operator new(std::size_t size)
    {
        if (size > PoolBlockSize)
            KORO_THROW(Exception, "EventHandler size mismatch", 141,
                       "Koro::EventHandler<" + spellType<T>() + ">::operator new", "include\\KoroEventHandler", 0);
        return EventHandlerMemoryPool.allocate();
    }
    static void operator delete(void* block, std::size_t)
    {
        if (block)
            EventHandlerMemoryPool.deallocate(static_cast<unsigned char*>(block));
    }
};

template <class T> refs::Ptr<EventHandler<T>> createEventHandler(T* object, typename EventHandler<T>::Function function)
{
    return refs::makePtr<EventHandler<T>>(object, function);
}

/// Connects a member function of `object` to `event` of `source`.
template <class T>
refs::Ptr<Object::Connection> connectHandler(Object& source, const ObjectName& event, T* object,
                                             typename EventHandler<T>::Function function, unsigned int priority = 0,
                                             bool scoped = true, bool once = false)
{
    refs::Ptr<EventHandlerBase> handler = createEventHandler(object, function);
    return source.connect(event, handler, priority, scoped, once, nullptr);
}

} // namespace Koro
