#include "KoroFixedArray.h"
#include "KoroPtr.h"
#include "Recorders.h"
#include "engine/core/ObjectName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Koro
{
class GUIWindow;
}

namespace
{

using Koro::ObjectName;
using Names = Koro::FixedArray<ObjectName, unsigned char, 32>;
using FreeList = Koro::FixedArray<unsigned char*, unsigned int, 131072>;

// Windows are only stored and compared, never reached, so made-up addresses do.
Koro::GUIWindow* window(std::uintptr_t i)
{
    return reinterpret_cast<Koro::GUIWindow*>(0x1000 + 0x10 * i);
}

Names namesOf(const std::vector<const char*>& texts)
{
    Names names;
    for (const char* text : texts)
        names.push_back(text);
    return names;
}

std::vector<std::string> usedSlots(const Names& names)
{
    std::vector<std::string> texts;
    for (unsigned int i = 0; i < names.size(); ++i)
        texts.push_back(names[i].toString());
    return texts;
}

TEST(FixedArrayTest, AppendingToAFullArrayThrowsAndChangesNothing)
{
    Koro::FixedArray32<Koro::GUIWindow*, 10> windows;
    for (std::uintptr_t i = 0; i < 10; ++i)
        windows.push_back(window(i));
    try
    {
        windows.push_back(window(10));
        FAIL() << "no exception";
    }
    catch (const Koro::MemoryAllocationException& e)
    {
        EXPECT_EQ(e.getDescription(), "Array is full");
        EXPECT_EQ(e.getLine(), 84u);
        EXPECT_EQ(e.getNumber(), 0u);
        EXPECT_EQ(e.getFile(), "include\\KoroFixedArray");
        EXPECT_EQ(e.getSource(), "Koro::FixedArray<class Koro::GUIWindow *,unsigned int,10>::push_back");
    }
    EXPECT_EQ(windows.size(), 10u);
    EXPECT_EQ(windows.back(), window(9));
    EXPECT_EQ(windows.end(), &windows[0] + 10);

    Koro::FixedArray<Koro::GUIWindow*, unsigned char, 10> icons;
    EXPECT_EQ(icons.sourceName("push_back"), "Koro::FixedArray<class Koro::GUIWindow *,unsigned char,10>::push_back");
}

TEST(FixedArrayTest, ReadingOrRemovingFromAnEmptyArrayThrows)
{
    struct Case
    {
        const char* operation;
        unsigned int line;
        std::function<void(FreeList&)> call;
    };
    const Case cases[] = {
        {"pop_back", 95, [](FreeList& list) { list.pop_back(); }},
        {"front", 106, [](FreeList& list) { list.front(); }},
        {"back", 115, [](FreeList& list) { list.back(); }},
    };
    // The pool's free list is too large for the stack.
    auto list = std::make_unique<FreeList>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.operation);
        try
        {
            c.call(*list);
            ADD_FAILURE() << "no exception";
        }
        catch (const Koro::Exception& e)
        {
            EXPECT_EQ(e.getClassNumber(), Koro::Exception::ClassNumber);
            EXPECT_EQ(e.getDescription(), "Array is empty");
            EXPECT_EQ(e.getLine(), c.line);
            EXPECT_EQ(e.getSource(),
                      std::string("Koro::FixedArray<unsigned char *,unsigned int,131072>::") + c.operation);
        }
        EXPECT_TRUE(list->empty());
        EXPECT_EQ(list->end(), &(*list)[0]);
    }
}

TEST(FixedArrayTest, RemovedValuesStayInTheirSlotsUntilOverwritten)
{
    Koro::FixedArray32<int, 4> numbers;
    numbers.push_back(1);
    numbers.push_back(2);
    numbers.push_back(3);
    EXPECT_EQ(numbers.front(), 1);
    numbers.pop_back();
    EXPECT_EQ(numbers.back(), 2);
    EXPECT_EQ(numbers[2], 3);

    numbers.clear();
    numbers.push_back(9);
    EXPECT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0], 9);
    EXPECT_EQ(numbers[1], 2);

    numbers.resize(3);
    EXPECT_EQ(numbers.back(), 3);
    EXPECT_EQ(numbers.end(), &numbers[0] + 3);
}

TEST(FixedArrayTest, EraseRemovesTheFirstEqualElement)
{
    struct Case
    {
        const char* title;
        std::vector<const char*> before;
        const char* erased;
        std::vector<std::string> after;
        int returnedSlot; // -1: `end`
    };
    const Case cases[] = {
        {"first of two", {"a", "b", "a", "c"}, "a", {"b", "a", "c"}, 0},
        {"middle", {"a", "b", "c"}, "b", {"a", "c"}, 1},
        {"last", {"a", "b", "c"}, "c", {"a", "b"}, -1},
        {"absent", {"a", "b"}, "x", {"a", "b"}, -1},
        {"empty array", {}, "a", {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Names names = namesOf(c.before);
        ObjectName* returned = names.erase(c.erased);
        EXPECT_EQ(usedSlots(names), c.after);
        EXPECT_EQ(returned, c.returnedSlot < 0 ? names.end() : &names[c.returnedSlot]);
        EXPECT_EQ(names.end(), &names[0] + names.size());
    }

    // The old last slot keeps a copy of the last element.
    Names names = namesOf({"a", "b", "c"});
    names.remove("a");
    EXPECT_EQ(names[2].toString(), "c");
}

TEST(FixedArrayTest, CopyingAssignsOnlyTheUsedSlots)
{
    const Names five = namesOf({"a", "b", "c", "d", "e"});
    Names seven = namesOf({"1", "2", "3", "4", "5", "6", "7"});
    seven = five;
    EXPECT_EQ(usedSlots(seven), usedSlots(five));
    EXPECT_EQ(seven[5].toString(), "6");
    EXPECT_EQ(seven[6].toString(), "7");
    EXPECT_EQ(seven.end(), &seven[0] + 5);

    Names copy(five);
    EXPECT_EQ(usedSlots(copy), usedSlots(five));
    EXPECT_EQ(copy.end(), &copy[0] + 5);
    copy.push_back("f");
    EXPECT_EQ(five.size(), 5u);
}

TEST(FixedArrayTest, SlotsKeepTheirReferencesUntilOverwrittenOrDestroyed)
{
    struct Tracked
    {
        virtual ~Tracked() = default;
    };
    refs::Ptr<Tracked> kept = refs::makePtr<Tracked>();
    refs::Ptr<Tracked> other = refs::makePtr<Tracked>();
    auto strong = [](const refs::Ptr<Tracked>& p) { return p.getCounter()->strong.load(); };
    {
        Koro::FixedArray32<refs::Ptr<Tracked>, 30> connections;
        for (unsigned int i = 0; i < 30; ++i)
            EXPECT_TRUE(connections[i].isNull());
        connections.push_back(kept);
        connections.push_back(kept);
        connections.resize(0);
        EXPECT_EQ(strong(kept), 3);

        connections.push_back(other);
        EXPECT_EQ(strong(kept), 2);
        EXPECT_EQ(strong(other), 2);
    }
    EXPECT_EQ(strong(kept), 1);
    EXPECT_EQ(strong(other), 1);
}

TEST(FixedArrayTest, AssertionsGuardCapacityAndSize)
{
    testing_support::AssertRecorder asserts;
    Koro::FixedArray32<int, 3> numbers;
    numbers.resize(5);
    EXPECT_EQ(numbers.size(), 3u);
    Koro::FixedArray32<int, 0> none;
    EXPECT_EQ(none.size(), 0u);
    EXPECT_THROW(none.push_back(1), Koro::MemoryAllocationException);

    const std::vector<std::pair<int, int>> expected = {{1, 48}, {0, 75}, {0, 48}};
    const auto& reports = asserts.reports();
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(reports[i].condition, expected[i].first);
        EXPECT_EQ(reports[i].line, expected[i].second);
    }
    EXPECT_EQ(reports[1].message, "Size too big!");
    EXPECT_EQ(reports[2].message, "Arrays cannot be of capacity 0!");
}

} // namespace
