#include "engine/core/Object.h"

#include "KoroEventHandler.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Koro
{

namespace
{

/// Dispatches running in the process, nested or not.
unsigned int g_dispatchDepth = 0;
/// Open destruction scopes; while one is open, `destroy` defers the delete.
unsigned int g_scopeDepth = 0;

/// Objects destroyed inside a scope, waiting for the outermost one to end. Made by the first deferred destroy, so
/// that ending a scope allocates nothing, and never freed, so that static destructors may still destroy objects.
std::vector<Object*>* g_pendingDeletes = nullptr;

std::vector<Object*>& pendingDeletes()
{
    if (!g_pendingDeletes)
        g_pendingDeletes = new std::vector<Object*>;
    return *g_pendingDeletes;
}

/// Handlers let go of while a dispatch runs, kept until the outermost dispatch ends: one of them may be running.
/// Made by the first such release and never freed, like the pending deletes.
std::vector<refs::Ptr<EventHandlerBase>>* g_retiredHandlers = nullptr;

/// Lets go of the handler, or keeps it until no dispatch runs, so that a dispatch need not hold each handler it
/// calls: touching every handler's count made a mouse move reach a thousand sprites at half the speed.
void releaseHandler(refs::Ptr<EventHandlerBase>& handler)
{
    if (handler.isNull())
        return;
    if (g_dispatchDepth == 0)
    {
        handler = refs::null;
        return;
    }
    if (!g_retiredHandlers)
        g_retiredHandlers = new std::vector<refs::Ptr<EventHandlerBase>>;
    g_retiredHandlers->push_back(std::move(handler));
    handler = refs::null;
}

void releaseRetiredHandlers()
{
    if (g_dispatchDepth > 0 || !g_retiredHandlers || g_retiredHandlers->empty())
        return;
    // Swapped out first: a handler's end may run a dispatch of its own.
    std::vector<refs::Ptr<EventHandlerBase>> retired;
    retired.swap(*g_retiredHandlers);
    retired.clear();
    if (g_retiredHandlers->empty())
        g_retiredHandlers->swap(retired);
}

const ObjectName& defaultAnimationClock()
{
    static const ObjectName clock("DefaultGameClock");
    return clock;
}

} // namespace

/// The connections of one object (or of the static events), by event. Each event's list is sorted by priority,
/// descending, then by order of connection. While a list is being dispatched it neither grows nor shrinks: new
/// connections wait in its pending list and removed ones are only marked, so the running loop may index it; both
/// are settled when its outermost dispatch ends. Lists are never erased while the table lives, so a dispatch may
/// keep a reference to its list however the table changes.
class Object::EventTable
{
public:
    EventTable() = default;
    EventTable(const EventTable&) = delete;
    EventTable& operator=(const EventTable&) = delete;
    ~EventTable() { end(); }

    refs::Ptr<Connection> connect(const ObjectName& event, const refs::Ptr<EventHandlerBase>& handler,
                                  unsigned int priority, bool scoped, bool once, EventArgs* userArgs)
    {
        if (handler.isNull())
        {
            KORO_LOG_ERROR("Cannot connect a null handler to " + event.toString());
            return makeConnection(nullptr, event, refs::null, priority, scoped, once, userArgs);
        }
        if (m_ended)
        {
            KORO_LOG_WARNING("Cannot connect to " + event.toString() + " of a destroyed object");
            return makeConnection(nullptr, event, refs::null, priority, scoped, once, userArgs);
        }
        refs::Ptr<Connection> connection = makeConnection(this, event, handler, priority, scoped, once, userArgs);
        // A scoped connection is held weakly: its destructor takes it out of the list.
        Entry entry{connection.get(), handler.get(), scoped ? refs::Ptr<Connection>() : connection, priority, once};
        EventList& list = m_lists[event.getName()];
        if (list.depth > 0)
            list.pending.push_back(entry);
        else
            insertSorted(list.entries, entry);
        return connection;
    }

    /// Ends the first connection of `event` whose handler equals `handler`.
    bool disconnect(const ObjectName& event, const EventHandlerBase& handler)
    {
        EventList* list = findList(event);
        if (!list)
            return false;
        for (std::vector<Entry>* entries : {&list->entries, &list->pending})
        {
            for (Entry& entry : *entries)
            {
                if (entry.connection && entry.connection->m_handler->equals(handler))
                {
                    end(*entry.connection);
                    return true;
                }
            }
        }
        return false;
    }

    /// Takes the connection out of its list and returns the table's own pointer to it, if any. The caller
    /// releases that pointer last, since it may be the connection's final one.
    refs::Ptr<Connection> detach(Connection& connection)
    {
        refs::Ptr<Connection> owner;
        connection.m_table = nullptr;
        EventList* list = findList(connection.m_event);
        if (!list)
            return owner;
        for (std::vector<Entry>* entries : {&list->entries, &list->pending})
        {
            for (Entry& entry : *entries)
            {
                if (entry.connection == &connection)
                {
                    owner = entry.owner;
                    entry.owner = refs::null;
                    entry.connection = nullptr;
                    // Compacted once the ended entries are half the list: ending each of a thousand connections
                    // would otherwise move the rest of the list every time.
                    if (++list->removed * 2 > list->entries.size() + list->pending.size())
                        settle(*list);
                    return owner;
                }
            }
        }
        return owner;
    }

    /// Detaches the connection and lets go of its handler.
    void end(Connection& connection)
    {
        refs::Ptr<Connection> owner = detach(connection);
        releaseHandler(connection.m_handler);
    }

    /// Calls the connected handlers of `event` in order; true when one of them answered true.
    bool dispatch(const ObjectName& event, const EventArgs& args)
    {
        EventList* list = findList(event);
        if (!list || list->entries.empty())
            return false;
        Dispatch running(*this, *list);
        const std::size_t count = list->entries.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            // Each handler lies elsewhere in memory; asking for the next one early hides part of the wait, which
            // counts when a mouse move reaches a thousand sprites.
            if (i + 1 < count)
                __builtin_prefetch(list->entries[i + 1].handler);
            const Entry& entry = list->entries[i];
            Connection* connection = entry.connection;
            if (!connection)
                continue;
            // A handler let go of while it runs is kept until the dispatch ends (`releaseHandler`).
            EventHandlerBase* handler = entry.handler;
            if (entry.once)
                end(*connection);
            if (handler->call(args))
                return true;
        }
        return false;
    }

    void endEvent(const ObjectName& event)
    {
        if (EventList* list = findList(event))
            endList(*list);
    }

    /// Ends every connection; later connections are refused.
    void end()
    {
        m_ended = true;
        for (auto& [hash, list] : m_lists)
            endList(list);
    }

    bool isEnded() const { return m_ended; }

    void addEvent(const ObjectName& event)
    {
        if (!hasEvent(event))
            m_declared.push_back(event);
    }
    void removeEvent(const ObjectName& event) { std::erase(m_declared, event); }
    bool hasEvent(const ObjectName& event) const
    {
        return std::find(m_declared.begin(), m_declared.end(), event) != m_declared.end();
    }
    const std::vector<ObjectName>& getDeclaredEvents() const { return m_declared; }

private:
    struct Entry
    {
        /// Null once the connection has ended.
        Connection* connection;
        /// The connection's handler and flag, kept here so that a dispatch reads the list alone.
        EventHandlerBase* handler;
        /// Keeps an unscoped connection alive; null for a scoped one.
        refs::Ptr<Connection> owner;
        unsigned int priority;
        bool once;
    };

    struct EventList
    {
        std::vector<Entry> entries;
        std::vector<Entry> pending;
        unsigned int depth = 0;
        /// Entries that ended and are not compacted yet.
        std::size_t removed = 0;
    };

    /// Marks a list as dispatching for its lifetime, also when a handler throws.
    class Dispatch
    {
    public:
        Dispatch(EventTable& table, EventList& list) : m_table(table), m_list(list)
        {
            ++m_list.depth;
            ++g_dispatchDepth;
        }
        ~Dispatch()
        {
            --g_dispatchDepth;
            --m_list.depth;
            m_table.settle(m_list);
            releaseRetiredHandlers();
        }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;

    private:
        EventTable& m_table;
        EventList& m_list;
    };

    static refs::Ptr<Connection> makeConnection(EventTable* table, const ObjectName& event,
                                                const refs::Ptr<EventHandlerBase>& handler, unsigned int priority,
                                                bool scoped, bool once, EventArgs* userArgs)
    {
        refs::Counter* counter = new refs::Counter;
        Connection* connection = nullptr;
        try
        {
            connection = new Connection(table, event, handler, priority, scoped, once, userArgs);
        }
        catch (...)
        {
            delete counter;
            throw;
        }
        return refs::Ptr<Connection>(connection, counter);
    }

    /// After every connection of the same or a higher priority.
    static void insertSorted(std::vector<Entry>& entries, const Entry& entry)
    {
        auto at = std::upper_bound(entries.begin(), entries.end(), entry.priority,
                                   [](unsigned int priority, const Entry& other) { return priority > other.priority; });
        entries.insert(at, entry);
    }

    EventList* findList(const ObjectName& event)
    {
        auto it = m_lists.find(event.getName());
        return it == m_lists.end() ? nullptr : &it->second;
    }

    /// Compacts the list and lets the pending connections in, once no dispatch of it runs.
    void settle(EventList& list)
    {
        if (list.depth > 0)
            return;
        if (list.removed > 0)
        {
            auto ended = [](const Entry& entry) { return entry.connection == nullptr; };
            std::erase_if(list.entries, ended);
            std::erase_if(list.pending, ended);
            list.removed = 0;
        }
        for (const Entry& entry : list.pending)
            insertSorted(list.entries, entry);
        list.pending.clear();
    }

    void endList(EventList& list)
    {
        for (std::vector<Entry>* entries : {&list.entries, &list.pending})
        {
            for (Entry& entry : *entries)
            {
                if (!entry.connection)
                    continue;
                entry.connection->m_table = nullptr;
                releaseHandler(entry.connection->m_handler);
                entry.connection = nullptr;
                entry.owner = refs::null;
                ++list.removed;
            }
        }
        settle(list);
    }

    std::unordered_map<std::uint32_t, EventList> m_lists;
    std::vector<ObjectName> m_declared;
    bool m_ended = false;
};

namespace
{

/// The table of the events that belong to no object, made by the first static connection and never freed:
/// connections to it may end while the process ends. Firing before that finds nothing to call and allocates
/// nothing.
Object::EventTable* g_staticTable = nullptr;

Object::EventTable& staticTable()
{
    if (!g_staticTable)
        g_staticTable = new Object::EventTable;
    return *g_staticTable;
}

bool dispatchStatic(const ObjectName& event, const EventArgs& args)
{
    return g_staticTable && g_staticTable->dispatch(event, args);
}

} // namespace

Object::Connection::Connection(EventTable* table, const ObjectName& event, const refs::Ptr<EventHandlerBase>& handler,
                               unsigned int priority, bool scoped, bool once, EventArgs* userArgs)
    : m_table(table), m_event(event), m_handler(handler), m_priority(priority), m_scoped(scoped), m_once(once),
      m_userArgs(userArgs)
{
}

Object::Connection::~Connection()
{
    // Only a scoped connection can die while connected: the table holds the others.
    if (m_table)
        m_table->detach(*this);
    releaseHandler(m_handler);
}

void Object::Connection::disconnect()
{
    if (m_table)
        m_table->end(*this);
}

Object::Object(const ObjectName& name)
    : m_name(name), m_animationClock(defaultAnimationClock()), m_events(std::make_shared<EventTable>())
{
}

Object::~Object()
{
    // Deleted directly while a destroy was pending: the scope must not delete it a second time.
    if (m_destroyPending)
        std::erase(*g_pendingDeletes, this);
    stopAllAnimations();
    m_events->end();
}

Object::DestructionScope::DestructionScope()
{
    ++g_scopeDepth;
}

Object::DestructionScope::~DestructionScope()
{
    if (--g_scopeDepth > 0 || !g_pendingDeletes)
        return;
    // A destructor may fire events and destroy more objects; those join the list and this loop frees them too.
    std::vector<Object*>& objects = *g_pendingDeletes;
    while (!objects.empty())
    {
        Object* object = objects.back();
        objects.pop_back();
        object->m_destroyPending = false;
        delete object;
    }
}

void Object::destroy(Object* object)
{
    if (!object || object->m_destroyPending)
        return;
    // The hook may destroy further objects, this one among them: the pending mark makes that a no-op, and the scope
    // holds the memory until the hook has returned.
    DestructionScope scope;
    object->m_destroyPending = true;
    pendingDeletes().push_back(object);
    object->onDestroy();
    object->stopAllAnimations();
    object->m_events->end();
}

void Object::onDestroy() {}

bool Object::isDispatching()
{
    return g_dispatchDepth > 0;
}

refs::Ptr<Object::Connection> Object::connect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler,
                                              unsigned int priority, bool scoped, bool once, EventArgs* userArgs)
{
    return m_events->connect(event, handler, priority, scoped, once, userArgs);
}

bool Object::disconnect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler)
{
    return handler.isValid() && m_events->disconnect(event, *handler);
}

bool Object::fire(const ObjectName& event, const EventArgs& args)
{
    // The copy keeps the table alive should a handler delete this object; nothing below touches the object itself.
    const std::shared_ptr<EventTable> table = m_events;
    if (table->isEnded())
        return false;
    DestructionScope scope;
    return table->dispatch(event, args) || dispatchStatic(event, args);
}

bool Object::fire(const ObjectName& event)
{
    return fire(event, EventArgs(this));
}

void Object::addEvent(const ObjectName& event)
{
    m_events->addEvent(event);
}

void Object::removeEvent(const ObjectName& event)
{
    m_events->removeEvent(event);
    m_events->endEvent(event);
}

bool Object::hasEvent(const ObjectName& event) const
{
    return m_events->hasEvent(event);
}

const std::vector<ObjectName>& Object::getEventNameList() const
{
    return m_events->getDeclaredEvents();
}

refs::Ptr<Object::Connection> Object::Connect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler,
                                              unsigned int priority, bool scoped, bool once, EventArgs* userArgs)
{
    return staticTable().connect(event, handler, priority, scoped, once, userArgs);
}

bool Object::Disconnect(const ObjectName& event, refs::Ptr<EventHandlerBase> handler)
{
    return handler.isValid() && g_staticTable && g_staticTable->disconnect(event, *handler);
}

bool Object::Fire(const ObjectName& event, const EventArgs& args)
{
    DestructionScope scope;
    return dispatchStatic(event, args);
}

} // namespace Koro
