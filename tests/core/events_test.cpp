#include "KoroEventHandler.h"
#include "engine/core/Object.h"

#include "support/AllocationWatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace events
{

using Koro::Testing::Allocations;
using Koro::Testing::watchAllocations;

using Koro::Object;
using Connection = refs::Ptr<Object::Connection>;

const Koro::ObjectName Moved("EventMouseMoved");
const Koro::ObjectName Clicked("EventMouseClicked");

/// Counts its calls, notes its id in a shared order, runs an optional action inside the call and answers as told.
struct Recorder
{
    bool onEvent(const Koro::EventArgs&)
    {
        ++calls;
        if (order)
            order->push_back(id);
        if (action)
            action();
        return answer;
    }

    int id = 0;
    int calls = 0;
    bool answer = false;
    std::vector<int>* order = nullptr;
    std::function<void()> action;
};

Connection connect(Object& source, Recorder& recorder, unsigned int priority = 0, bool scoped = true, bool once = false,
                   const Koro::ObjectName& event = Moved)
{
    return Koro::connectHandler(source, event, &recorder, &Recorder::onEvent, priority, scoped, once);
}

refs::Ptr<Koro::EventHandlerBase> handlerOf(Recorder& recorder)
{
    return Koro::createEventHandler(&recorder, &Recorder::onEvent);
}

unsigned int freeBlocks()
{
    return Koro::EventHandlerBase::EventHandlerMemoryPool.getFreeList().size();
}

/// An object that reports its deletion.
class Tracked : public Object
{
public:
    Tracked(bool& deleted) : Object("Tracked"), m_deleted(deleted) {}
    ~Tracked() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(Connections, DisconnectFindsTheConnectionThroughAnEqualHandler)
{
    Object source("Source");
    Recorder recorder;
    Recorder stranger;
    connect(source, recorder, 0, false);

    EXPECT_FALSE(source.disconnect(Moved, handlerOf(stranger)));
    EXPECT_FALSE(source.disconnect(Clicked, handlerOf(recorder)));
    source.fire(Moved);
    EXPECT_TRUE(source.disconnect(Moved, handlerOf(recorder)));
    source.fire(Moved);

    EXPECT_EQ(recorder.calls, 1);
    EXPECT_FALSE(source.disconnect(Moved, handlerOf(recorder)));
}

TEST(Connections, ScopedConnectionEndsWithItsLastPointer)
{
    Object source("Source");
    Recorder recorder;
    const unsigned int freeBefore = freeBlocks();
    Connection connection = connect(source, recorder, 0, true);
    Connection copy = connection;
    void* handlerBlock = dynamic_cast<void*>(connection->getHandler().get());
    EXPECT_EQ(freeBlocks(), freeBefore - 1);

    source.fire(Moved);
    connection = refs::null;
    source.fire(Moved);
    EXPECT_EQ(recorder.calls, 2);

    copy = refs::null;
    source.fire(Moved);
    EXPECT_EQ(recorder.calls, 2);
    EXPECT_EQ(freeBlocks(), freeBefore);
    EXPECT_EQ(Koro::EventHandlerBase::EventHandlerMemoryPool.getFreeList().back(), handlerBlock);
}

TEST(Connections, UnscopedConnectionLastsUntilItsSourceGoes)
{
    const unsigned int freeBefore = freeBlocks();
    bool deleted = false;
    auto* source = new Tracked(deleted);
    Recorder recorder;
    connect(*source, recorder, 0, false);

    source->fire(Moved);
    source->fire(Moved);
    EXPECT_EQ(recorder.calls, 2);

    // A connection pointer kept past its source no longer calls and holds no handler.
    Connection kept = connect(*source, recorder, 0, false, false, Clicked);
    delete source;
    EXPECT_FALSE(kept->isConnected());
    EXPECT_TRUE(kept->getHandler().isNull());
    EXPECT_EQ(freeBlocks(), freeBefore);
    kept->disconnect();
}

TEST(Dispatch, RunsByPriorityThenInOrderOfConnection)
{
    Object source("Source");
    std::vector<int> order;
    const unsigned int priorities[] = {0, 100, 10, 100, 0, 999};
    std::vector<Recorder> recorders(std::size(priorities));
    std::vector<Connection> connections;
    for (std::size_t i = 0; i < recorders.size(); ++i)
    {
        recorders[i].id = static_cast<int>(i);
        recorders[i].order = &order;
        connections.push_back(connect(source, recorders[i], priorities[i]));
    }

    EXPECT_FALSE(source.fire(Moved));
    EXPECT_EQ(order, (std::vector<int>{5, 1, 3, 2, 0, 4}));
}

TEST(Dispatch, TrueAnswerEndsTheDispatch)
{
    Object source("Source");
    std::vector<int> order;
    Recorder recorders[3];
    Connection connections[3];
    for (int i = 0; i < 3; ++i)
    {
        recorders[i].id = i;
        recorders[i].order = &order;
        connections[i] = connect(source, recorders[i], 10 - i);
    }
    recorders[1].answer = true;

    EXPECT_TRUE(source.fire(Moved));
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
}

TEST(Dispatch, OnceConnectionIsRemovedBeforeItRuns)
{
    Object source("Source");
    Recorder recorder;
    Connection connection = connect(source, recorder, 0, true, true);
    // Fired again from inside its own call, it must already be gone.
    recorder.action = [&]
    {
        EXPECT_FALSE(connection->isConnected());
        source.fire(Moved);
    };

    source.fire(Moved);
    source.fire(Moved);
    EXPECT_EQ(recorder.calls, 1);
}

TEST(Dispatch, StaticConnectionsHearFireAndEveryObjectAfterItsOwn)
{
    Object source("Source");
    std::vector<int> order;
    Recorder own;
    Recorder everywhere;
    own.id = 1;
    everywhere.id = 2;
    own.order = everywhere.order = &order;
    Connection ownConnection = connect(source, own, 0);
    Object::Connect(Moved, handlerOf(everywhere), 999, false);

    source.fire(Moved);
    Object::Fire(Moved, Koro::EventArgs());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));

    EXPECT_TRUE(Object::Disconnect(Moved, handlerOf(everywhere)));
    source.fire(Moved);
    EXPECT_EQ(everywhere.calls, 2);
}

TEST(Dispatch, HandlerThatThrowsLeavesTheListUsable)
{
    Object source("Source");
    Recorder thrower;
    Recorder later;
    thrower.action = [] { throw std::runtime_error("handler failed"); };
    Connection throwing = connect(source, thrower, 10);
    Connection second = connect(source, later, 0);

    EXPECT_THROW(source.fire(Moved), std::runtime_error);
    EXPECT_FALSE(Object::isDispatching());
    // Connected outside any dispatch now, so it must run at once rather than wait as pending.
    throwing = refs::null;
    Recorder fresh;
    Connection third = connect(source, fresh, 0);
    source.fire(Moved);
    EXPECT_EQ(later.calls, 1);
    EXPECT_EQ(fresh.calls, 1);
}

TEST(Dispatch, RefusedConnectionsAreInert)
{
    Object source("Source");
    Connection withoutHandler = source.connect(Moved, refs::null);
    EXPECT_FALSE(withoutHandler->isConnected());
    EXPECT_FALSE(source.fire(Moved));

    bool deleted = false;
    auto* destroyed = new Tracked(deleted);
    Recorder recorder;
    Connection first = connect(*destroyed, recorder);
    Object::DestructionScope scope;
    Object::destroy(destroyed);
    Connection late = connect(*destroyed, recorder);
    EXPECT_FALSE(late->isConnected());
    EXPECT_FALSE(destroyed->fire(Moved));
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_FALSE(deleted);
}

TEST(DuringDispatch, NewConnectionWaitsForTheNextDispatch)
{
    Object source("Source");
    std::vector<int> order;
    Recorder connecting;
    Recorder later;
    Recorder added;
    connecting.id = 1;
    later.id = 2;
    added.id = 3;
    connecting.order = later.order = added.order = &order;
    Connection connectingConnection = connect(source, connecting, 10);
    Connection laterConnection = connect(source, later, 0);
    Connection addedConnection;
    // Ahead of the running handler by priority: joining at once would shift the list under the dispatch.
    connecting.action = [&]
    {
        if (addedConnection.isNull())
            addedConnection = connect(source, added, 100);
    };

    source.fire(Moved);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    source.fire(Moved);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 2}));
}

TEST(DuringDispatch, DisconnectedConnectionNoLongerRuns)
{
    Object source("Source");
    std::vector<int> order;
    Recorder recorders[4];
    for (int i = 0; i < 4; ++i)
    {
        recorders[i].id = i;
        recorders[i].order = &order;
        connect(source, recorders[i], 40 - 10 * i, false);
    }
    // One that already ran and one still to come: neither may disturb the handlers in between.
    recorders[1].action = [&]
    {
        source.disconnect(Moved, handlerOf(recorders[0]));
        source.disconnect(Moved, handlerOf(recorders[3]));
    };

    source.fire(Moved);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    source.fire(Moved);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 2}));
}

TEST(DuringDispatch, HandlerDisconnectingItselfStaysAliveUntilItReturns)
{
    Object source("Source");
    Recorder self;
    Recorder later;
    // Unscoped and unheld: the table's pointer is the connection's last one.
    connect(source, self, 10, false);
    Connection laterConnection = connect(source, later, 0);
    const unsigned int freeBefore = freeBlocks();
    bool keptAlive = false;
    self.action = [&]
    {
        refs::Ptr<Koro::EventHandlerBase> probe = handlerOf(self);
        const unsigned int freeNow = freeBlocks();
        EXPECT_TRUE(source.disconnect(Moved, probe));
        keptAlive = freeBlocks() == freeNow;
    };

    source.fire(Moved);
    EXPECT_TRUE(keptAlive);
    EXPECT_EQ(freeBlocks(), freeBefore + 1);
    EXPECT_EQ(later.calls, 1);
    source.fire(Moved);
    EXPECT_EQ(self.calls, 1);
    EXPECT_EQ(later.calls, 2);
}

TEST(DuringDispatch, HandlerMayFreeTheFiringObject)
{
    struct Case
    {
        const char* what;
        bool deferred;
    };
    const Case cases[] = {{"destroy", true}, {"delete", false}};
    for (const Case& c : cases)
    {
        bool deleted = false;
        auto* source = new Tracked(deleted);
        Recorder freeing;
        Recorder later;
        Connection freeingConnection = connect(*source, freeing, 10);
        Connection laterConnection = connect(*source, later, 0);
        bool deletedInside = false;
        freeing.action = [&]
        {
            if (c.deferred)
                Object::destroy(source);
            else
                delete source;
            deletedInside = deleted;
            EXPECT_TRUE(Object::isDispatching()) << c.what;
        };

        source->fire(Moved);
        EXPECT_EQ(deletedInside, !c.deferred) << c.what;
        EXPECT_TRUE(deleted) << c.what;
        EXPECT_EQ(later.calls, 0) << c.what;
        EXPECT_FALSE(freeingConnection->isConnected()) << c.what;
        EXPECT_FALSE(Object::isDispatching()) << c.what;
    }
}

TEST(DuringDispatch, DestroyWaitsForTheOutermostDispatch)
{
    Object outer("Outer");
    bool deleted = false;
    auto* inner = new Tracked(deleted);
    Recorder outerRecorder;
    Recorder innerRecorder;
    Connection outerConnection = connect(outer, outerRecorder);
    Connection innerConnection = connect(*inner, innerRecorder, 0, true, false, Clicked);
    innerRecorder.action = [&] { Object::destroy(inner); };
    bool deletedAfterInnerFire = true;
    outerRecorder.action = [&]
    {
        inner->fire(Clicked);
        deletedAfterInnerFire = deleted;
    };

    outer.fire(Moved);
    EXPECT_FALSE(deletedAfterInnerFire);
    EXPECT_TRUE(deleted);
}

TEST(Events, DeclaredEventsKeepTheirOrderAndRemovalEndsConnections)
{
    Object source("Source");
    source.addEvent(Moved);
    source.addEvent(Clicked);
    source.addEvent(Moved);
    EXPECT_EQ(source.getEventNameList(), (std::vector<Koro::ObjectName>{Moved, Clicked}));

    Recorder recorder;
    Connection connection = connect(source, recorder);
    source.removeEvent(Moved);
    EXPECT_FALSE(source.hasEvent(Moved));
    EXPECT_TRUE(source.hasEvent(Clicked));
    EXPECT_FALSE(connection->isConnected());
    source.fire(Moved);
    EXPECT_EQ(recorder.calls, 0);
}

TEST(Allocation, DispatchOverAThousandConnectionsAllocatesNothing)
{
    constexpr std::size_t SpriteCount = 1000;
    Object input("InputSystem");
    std::vector<Recorder> recorders(SpriteCount);
    std::vector<Connection> connections;
    for (Recorder& recorder : recorders)
        connections.push_back(connect(input, recorder, 100));
    const Koro::EventArgs args(&input);

    const Allocations counted = watchAllocations([&] { input.fire(Moved, args); });

    EXPECT_EQ(counted.made, 0);
    for (const Recorder& recorder : recorders)
        ASSERT_EQ(recorder.calls, 1);
}

TEST(Allocation, ExhaustedPoolFailsAndFreesTheCountBlock)
{
    Koro::EventHandlerBase::Pool& pool = Koro::EventHandlerBase::EventHandlerMemoryPool;
    std::vector<unsigned char*> taken;
    taken.reserve(pool.getFreeList().size());
    while (!pool.getFreeList().empty())
        taken.push_back(pool.allocate());

    Recorder recorder;
    bool emptied = false;
    const Allocations counted = watchAllocations(
        [&]
        {
            try
            {
                handlerOf(recorder);
            }
            catch (const Koro::Exception& e)
            {
                emptied = e.getDescription() == "Array is empty";
            }
        });
    for (unsigned char* block : taken)
        pool.deallocate(block);

    EXPECT_TRUE(emptied);
    EXPECT_GT(counted.made, 0);
    EXPECT_EQ(counted.made, counted.freed);
}

} // namespace events
