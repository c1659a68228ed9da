#include "KoroEventHandler.h"

#include <gtest/gtest.h>

namespace handlers
{

struct Listener
{
    bool onFirst(const Koro::EventArgs&)
    {
        ++firstCalls;
        return true;
    }
    bool onSecond(const Koro::EventArgs&) { return false; }

    int firstCalls = 0;
};

/// Binds the same member functions as `Listener`, so its handlers hold the same words under another type.
struct DerivedListener : Listener
{
};

using Pool = Koro::EventHandlerBase::Pool;

Pool& pool()
{
    return Koro::EventHandlerBase::EventHandlerMemoryPool;
}

TEST(EventHandler, CallsTheBoundMemberThroughEitherBase)
{
    Listener listener;
    refs::Ptr<Koro::EventHandler<Listener>> handler = Koro::createEventHandler(&listener, &Listener::onFirst);
    refs::Ptr<Koro::EventHandlerBase> base = handler;
    const Koro::EventArgs args;

    EXPECT_TRUE(base->call(args));
    EXPECT_TRUE((*handler)(args));
    EXPECT_EQ(listener.firstCalls, 2);
    EXPECT_EQ(base->getTypeInfo(), typeid(Koro::EventHandler<Listener>));
}

TEST(EventHandler, EqualsOnlyTheSameMemberOnTheSameObjectOfTheSameClass)
{
    DerivedListener object;
    Listener other;
    Listener* asBase = &object;
    refs::Ptr<Koro::EventHandlerBase> handler = Koro::createEventHandler(asBase, &Listener::onFirst);

    struct Case
    {
        const char* what;
        refs::Ptr<Koro::EventHandlerBase> candidate;
        bool equal;
    };
    const Case cases[] = {
        {"same object and member", Koro::createEventHandler(asBase, &Listener::onFirst), true},
        {"other object", Koro::createEventHandler(&other, &Listener::onFirst), false},
        {"other member", Koro::createEventHandler(asBase, &Listener::onSecond), false},
        {"other owner class, equal words", Koro::createEventHandler<DerivedListener>(&object, &Listener::onFirst),
         false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(handler->equals(*c.candidate), c.equal) << c.what;
        EXPECT_EQ(c.candidate->equals(*handler), c.equal) << c.what;
    }
}

TEST(EventHandlerAllocation, RefusesARequestLargerThanABlock)
{
    try
    {
        Koro::EventHandler<Listener>::operator new(Pool::blockSize + 1);
        FAIL() << "a request above the block size was served";
    }
    catch (const Koro::Exception& e)
    {
        EXPECT_EQ(e.getDescription(), "EventHandler size mismatch");
        EXPECT_EQ(e.getLine(), 141u);
        EXPECT_EQ(e.getSource(), "Koro::EventHandler<class handlers::Listener>::operator new");
        EXPECT_EQ(e.getFile(), "include\\KoroEventHandler");
    }

    const unsigned int freeBefore = pool().getFreeList().size();
    void* block = Koro::EventHandler<Listener>::operator new(Pool::blockSize);
    EXPECT_EQ(pool().getFreeList().size(), freeBefore - 1);
    Koro::EventHandler<Listener>::operator delete(block, Pool::blockSize);
    EXPECT_EQ(pool().getFreeList().size(), freeBefore);
}

TEST(EventHandlerPool, HandsOutTheBlockFreedLast)
{
    Listener listener;
    refs::Ptr<Koro::EventHandler<Listener>> first = Koro::createEventHandler(&listener, &Listener::onFirst);
    refs::Ptr<Koro::EventHandler<Listener>> second = Koro::createEventHandler(&listener, &Listener::onSecond);
    void* firstBlock = first.get();
    void* secondBlock = second.get();
    ASSERT_NE(firstBlock, secondBlock);

    // Released through the other base, as the engine does, so the adjusted pointer must find its block again.
    refs::Ptr<Koro::EventHandlerBase> firstAsBase = first;
    first = refs::null;
    firstAsBase = refs::null;
    second = refs::null;
    EXPECT_EQ(pool().getFreeList().back(), secondBlock);

    refs::Ptr<Koro::EventHandler<Listener>> again = Koro::createEventHandler(&listener, &Listener::onFirst);
    refs::Ptr<Koro::EventHandler<Listener>> andAgain = Koro::createEventHandler(&listener, &Listener::onFirst);
    EXPECT_EQ(static_cast<void*>(again.get()), secondBlock);
    EXPECT_EQ(static_cast<void*>(andAgain.get()), firstBlock);
}

} // namespace handlers
