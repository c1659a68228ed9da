#include "KoroPtr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{

struct Counts
{
    int total;
    int strong;
    bool operator==(const Counts&) const = default;
};

template <class P> Counts countsOf(const P& pointer)
{
    return {pointer.getCounter()->total.load(), pointer.getCounter()->strong.load()};
}

struct Base
{
    static inline int destroyed = 0;
    virtual ~Base() { ++destroyed; }
};

// A first base in front of `Base`, so that converting to `Base*` moves the address.
struct Padding
{
    virtual ~Padding() = default;
    long long filler = 0;
};

/// Brings its own allocator, as pooled handlers and components do.
struct Pooled : Padding, Base
{
    static inline int allocated = 0;
    static inline int freed = 0;
    static inline int destroyedAsPooled = 0;

    explicit Pooled(int v = 0) : value(v) {}
    ~Pooled() override { ++destroyedAsPooled; }

    static void* operator new(std::size_t size)
    {
        ++allocated;
        return ::operator new(size);
    }
    static void operator delete(void* block, std::size_t size)
    {
        ++freed;
        ::operator delete(block, size);
    }

    int value;
};

struct Other : Base
{
};

struct ThrowsOnConstruction : Pooled
{
    ThrowsOnConstruction() { throw std::runtime_error("refused"); }
};

class PtrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Base::destroyed = 0;
        Pooled::allocated = Pooled::freed = Pooled::destroyedAsPooled = 0;
    }
};

TEST_F(PtrTest, CopiesCountStrongAndWeakHoldersOnOneBlock)
{
    refs::Ptr<Pooled> first = refs::makePtr<Pooled>(7);
    EXPECT_EQ(countsOf(first), (Counts{1, 1}));
    EXPECT_EQ(first->value, 7);
    {
        refs::Ptr<Pooled> second = first;
        EXPECT_EQ(countsOf(first), (Counts{2, 2}));
        refs::WeakPtr<Pooled> weak = second;
        refs::WeakPtr<Pooled> weakCopy = weak;
        EXPECT_EQ(countsOf(first), (Counts{4, 2}));
        EXPECT_EQ(weakCopy.get(), first.get());
        EXPECT_EQ(second.getCounter(), first.getCounter());
    }
    EXPECT_EQ(countsOf(first), (Counts{1, 1}));
    EXPECT_EQ(Base::destroyed, 0);

    first.release();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(first.getCounter(), nullptr);
    EXPECT_EQ(Base::destroyed, 1);
    EXPECT_EQ(Pooled::freed, 1);
}

TEST_F(PtrTest, AssigningTheSameObjectChangesNoCount)
{
    refs::Ptr<Pooled> p = refs::makePtr<Pooled>();
    refs::Ptr<Pooled> q = p;
    refs::WeakPtr<Pooled> w = p;
    const Counts before = countsOf(p);

    auto& self = p; // assigned through an alias so that the compiler does not reject the self-assignment
    p = self;
    p = q;
    q = p;
    auto& weakSelf = w;
    w = weakSelf;
    w = p;

    EXPECT_EQ(countsOf(p), before);
    EXPECT_EQ(p.get(), q.get());
    EXPECT_EQ(w.get(), p.get());
}

TEST_F(PtrTest, AssignmentLetsGoOfTheOldObjectAndTakesTheNew)
{
    refs::Ptr<Base> target = refs::makePtr<Pooled>();
    refs::Ptr<Base> source = refs::makePtr<Other>();

    target = source;
    EXPECT_EQ(Base::destroyed, 1);
    EXPECT_EQ(Pooled::destroyedAsPooled, 1);
    EXPECT_EQ(target.get(), source.get());
    EXPECT_EQ(countsOf(source), (Counts{2, 2}));

    target = refs::null;
    EXPECT_TRUE(target.isNull());
    EXPECT_EQ(countsOf(source), (Counts{1, 1}));
}

TEST_F(PtrTest, AssignmentSurvivesASourceOwnedByTheOldObject)
{
    struct Holder : Base
    {
        refs::Ptr<Base> inner;
    };
    refs::Ptr<Holder> holder = refs::makePtr<Holder>();
    holder->inner = refs::makePtr<Other>();
    Base* inner = holder->inner.get();

    refs::Ptr<Base> p = holder;
    holder = refs::null;
    // `p` is the holder's last owner, and the source lives inside the holder.
    p = static_cast<Holder*>(p.get())->inner;

    EXPECT_EQ(p.get(), inner);
    EXPECT_EQ(countsOf(p), (Counts{1, 1}));
    EXPECT_EQ(Base::destroyed, 1);
}

TEST_F(PtrTest, WeakPointerOutlivesItsObjectAndKeepsTheBlock)
{
    refs::WeakPtr<Pooled> weak;
    refs::Counter* block = nullptr;
    {
        refs::Ptr<Pooled> strong = refs::makePtr<Pooled>();
        weak = strong;
        block = strong.getCounter();
        EXPECT_TRUE(weak.isValid());
        EXPECT_EQ(weak.lock().get(), strong.get());
    }
    EXPECT_EQ(Pooled::destroyedAsPooled, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_TRUE(weak.isNull());
    EXPECT_TRUE(weak == refs::null);
    EXPECT_TRUE(weak.lock().isNull());
    EXPECT_EQ(countsOf(weak), (Counts{1, 0}));

    // A null or expired source does not replace an expired pointer: the block stays until a live one comes.
    weak = refs::WeakPtr<Pooled>();
    EXPECT_EQ(weak.getCounter(), block);

    refs::Ptr<Pooled> live = refs::makePtr<Pooled>();
    weak = live;
    EXPECT_EQ(weak.get(), live.get());
    EXPECT_EQ(countsOf(live), (Counts{2, 1}));
    // The old block was freed when the live pointer came; the leak check would report it otherwise.
}

TEST_F(PtrTest, NullPointersTouchNoBlock)
{
    refs::Ptr<Base> fromNull(refs::null);
    refs::Ptr<Base> byDefault;
    refs::WeakPtr<Base> weakNull(refs::null);
    EXPECT_TRUE(fromNull.isNull());
    EXPECT_FALSE(byDefault.isValid());
    EXPECT_FALSE(fromNull != refs::null);
    EXPECT_FALSE(weakNull != refs::null);

    refs::Ptr<Base> copy = fromNull;
    refs::WeakPtr<Base> weakCopy = weakNull;
    copy.release();
    weakCopy.release();
    byDefault = refs::null;
    weakNull = refs::null;
    EXPECT_EQ(copy.getCounter(), nullptr);
    EXPECT_EQ(weakCopy.getCounter(), nullptr);
    EXPECT_EQ(Base::destroyed, 0);
}

TEST_F(PtrTest, DynamicCastChecksTheTypeAndTakesACountOnlyOnSuccess)
{
    refs::Ptr<Base> pooled = refs::makePtr<Pooled>();

    refs::Ptr<Other> wrong = refs::dynamicPtrCast<Other>(pooled);
    EXPECT_TRUE(wrong.isNull());
    EXPECT_EQ(countsOf(pooled), (Counts{1, 1}));
    wrong.release();
    EXPECT_EQ(countsOf(pooled), (Counts{1, 1}));

    refs::Ptr<Pooled> right = refs::dynamicPtrCast<Pooled>(pooled);
    EXPECT_TRUE(right.isValid());
    EXPECT_EQ(static_cast<Base*>(right.get()), pooled.get());
    EXPECT_EQ(countsOf(pooled), (Counts{2, 2}));

    EXPECT_TRUE(refs::dynamicPtrCast<Pooled>(refs::Ptr<Base>()).isNull());
}

TEST_F(PtrTest, StaticCastsShareTheBlock)
{
    refs::Ptr<Pooled> pooled = refs::makePtr<Pooled>();
    refs::Ptr<Base> base = refs::staticPtrCast<Base>(pooled);
    EXPECT_EQ(countsOf(pooled), (Counts{2, 2}));
    refs::Ptr<Pooled> back = refs::staticPtrCast<Pooled>(base);
    EXPECT_EQ(back.get(), pooled.get());
    EXPECT_EQ(countsOf(pooled), (Counts{3, 3}));
    EXPECT_TRUE(refs::staticPtrCast<Pooled>(refs::Ptr<Base>()).isNull());

    refs::WeakPtr<Base> weakBase = base;
    refs::WeakPtr<Pooled> weakPooled = refs::staticWeakPtrCast<Pooled>(weakBase);
    EXPECT_EQ(weakPooled.get(), pooled.get());
    EXPECT_EQ(countsOf(pooled), (Counts{5, 3}));

    base.release();
    back.release();
    pooled.release();
    EXPECT_EQ(countsOf(weakBase), (Counts{2, 0}));
    refs::WeakPtr<Pooled> expired = refs::staticWeakPtrCast<Pooled>(weakBase);
    EXPECT_TRUE(expired.isNull());
    EXPECT_EQ(expired.getCounter(), nullptr);
    EXPECT_EQ(countsOf(weakBase), (Counts{2, 0}));
}

TEST_F(PtrTest, ThrowingConstructorInsideMakePtrLeaksNothing)
{
    EXPECT_THROW(refs::makePtr<ThrowsOnConstruction>(), std::runtime_error);
    // The storage went back through the class's own allocator; the leak check covers the count block.
    EXPECT_EQ(Pooled::allocated, 1);
    EXPECT_EQ(Pooled::freed, 1);
}

TEST_F(PtrTest, BasePointerFromDerivedDestroysOnceThroughTheVirtualDestructor)
{
    refs::Ptr<Pooled> derived = refs::makePtr<Pooled>();
    refs::Ptr<Base> base = derived;
    EXPECT_EQ(base.get(), static_cast<Base*>(derived.get()));
    EXPECT_NE(static_cast<void*>(base.get()), static_cast<void*>(derived.get()));
    EXPECT_EQ(base.getCounter(), derived.getCounter());
    EXPECT_EQ(countsOf(base), (Counts{2, 2}));

    derived.release();
    EXPECT_EQ(Base::destroyed, 0);
    base.release();
    EXPECT_EQ(Pooled::destroyedAsPooled, 1);
    EXPECT_EQ(Base::destroyed, 1);
    EXPECT_EQ(Pooled::freed, 1);
}

TEST_F(PtrTest, CopiesOnSeveralThreadsKeepExactCounts)
{
    constexpr int Threads = 4;
    constexpr int CopiesPerThread = 20000;
    refs::Ptr<Pooled> shared = refs::makePtr<Pooled>();
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back(
            [&shared]
            {
                for (int i = 0; i < CopiesPerThread; ++i)
                {
                    refs::Ptr<Pooled> copy = shared;
                    refs::WeakPtr<Pooled> weak = copy;
                    refs::Ptr<Pooled> locked = weak.lock();
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(countsOf(shared), (Counts{1, 1}));
    EXPECT_EQ(Base::destroyed, 0);
}

} // namespace
