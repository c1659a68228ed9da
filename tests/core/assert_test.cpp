#include "KoroAssert.h"
#include "KoroDataWrapper.h"
#include "KoroListIterator.h"
#include "Recorders.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectName.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <type_traits>
#include <vector>

namespace Koro
{
class GUIWindow;
}

namespace
{

using Koro::Testing::LogRecorder;
using testing_support::AssertRecorder;

void guarded(bool holds)
{
    KORO_ASSERT_SITE(holds, "The value must hold", 12, "include\\KoroSample", "Koro::Sample::guarded");
}

/// A site of its own for the case that silences it: a site's ignore flag lasts as long as the process.
void silencedSite(bool holds)
{
    KORO_ASSERT_SITE(holds, "The value must hold", 23, "include\\KoroSample", "Koro::Sample::silencedSite");
}

void otherSite()
{
    KORO_ASSERT_SITE(false, "Other", 34, "include\\KoroSample", "Koro::Sample::otherSite");
}

class AssertTest : public ::testing::Test
{
protected:
    AssertRecorder asserts;
};

TEST_F(AssertTest, EveryPassIsReportedWithTheSiteTexts)
{
    guarded(true);
    guarded(false);
    ASSERT_EQ(asserts.reports().size(), 2u);
    for (const AssertRecorder::Report& report : asserts.reports())
    {
        EXPECT_EQ(report.expression, "##expr##");
        EXPECT_EQ(report.message, "The value must hold");
        EXPECT_EQ(report.line, 12);
        EXPECT_EQ(report.file, "include\\KoroSample");
        EXPECT_EQ(report.function, "Koro::Sample::guarded");
    }
    EXPECT_EQ(asserts.reports()[0].condition, 1);
    EXPECT_EQ(asserts.reports()[1].condition, 0);
}

TEST_F(AssertTest, ASiteTheReporterIgnoredIsNotReportedAgain)
{
    asserts.ignoreFromNowOn(true);
    silencedSite(false);
    silencedSite(false);
    silencedSite(true);
    asserts.ignoreFromNowOn(false);
    otherSite();
    ASSERT_EQ(asserts.reports().size(), 2u);
    EXPECT_EQ(asserts.reports()[0].function, "Koro::Sample::silencedSite");
    EXPECT_EQ(asserts.reports()[1].function, "Koro::Sample::otherSite");
}

TEST(AssertDefaultReporterTest, LogsAFailedAssertionAsAnErrorAndGoesOn)
{
    Koro::LogManager logs;
    LogRecorder capture(*logs.getDefaultLog());

    guarded(true);
    guarded(false);

    ASSERT_EQ(capture.messages.size(), 1u);
    const LogRecorder::Message& message = capture.messages[0];
    EXPECT_EQ(message.level, Koro::LogLevel::Error);
    EXPECT_EQ(message.source, "Koro::Sample::guarded");
    EXPECT_EQ(message.line, 12);
    EXPECT_NE(message.text.find("The value must hold"), std::string::npos);
}

TEST(SpellTypeTest, SpellsTypesAsSourceNamesDo)
{
    enum class Mode
    {
        On
    };
    const std::pair<std::string, std::string> cases[] = {
        {Koro::spellType<int>(), "int"},
        {Koro::spellType<unsigned char>(), "unsigned char"},
        {Koro::spellType<unsigned int>(), "unsigned int"},
        {Koro::spellType<unsigned char*>(), "unsigned char *"},
        {Koro::spellType<const char*>(), "const char *"},
        {Koro::spellType<Koro::ObjectName>(), "class Koro::ObjectName"},
        {Koro::spellType<Koro::GUIWindow*>(), "class Koro::GUIWindow *"},
        {Koro::spellType<Koro::GUIWindow**>(), "class Koro::GUIWindow * *"},
        {Koro::spellType<Mode>().substr(0, 5), "enum "},
    };
    for (const auto& [spelt, expected] : cases)
        EXPECT_EQ(spelt, expected);
}

template <class E> void raise()
{
    KORO_THROW(E, "Went wrong", 240, "Koro::Sample::run", "include\\KoroSample", 5);
}

template <class E> bool isA(const std::exception& e)
{
    return dynamic_cast<const E*>(&e) != nullptr;
}

TEST(ExceptionTest, EachClassIsCaughtAsItselfAsTheBaseAndAsStandardException)
{
    struct Case
    {
        const char* name;
        unsigned int classNumber;
        void (*raise)();
        bool (*isItself)(const std::exception&);
    };
    const Case cases[] = {
        {"Exception", 0, &raise<Koro::Exception>, &isA<Koro::Exception>},
        {"MemoryAllocationException", 8, &raise<Koro::MemoryAllocationException>,
         &isA<Koro::MemoryAllocationException>},
        {"UnknownObjectException", 6, &raise<Koro::UnknownObjectException>, &isA<Koro::UnknownObjectException>},
        {"DuplicateObjectNameException", 5, &raise<Koro::DuplicateObjectNameException>,
         &isA<Koro::DuplicateObjectNameException>},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        try
        {
            c.raise();
            ADD_FAILURE() << "no exception";
        }
        catch (const Koro::Exception& e)
        {
            EXPECT_TRUE(c.isItself(e));
            EXPECT_EQ(e.getClassNumber(), c.classNumber);
            EXPECT_EQ(e.getDescription(), "Went wrong");
            EXPECT_EQ(e.getLine(), 240u);
            EXPECT_EQ(e.getSource(), "Koro::Sample::run");
            EXPECT_EQ(e.getFile(), "include\\KoroSample");
            EXPECT_EQ(e.getNumber(), 5u);
            EXPECT_NE(e.getFullDescription().find("Went wrong"), std::string::npos);
            EXPECT_NE(e.getFullDescription().find("Koro::Sample::run"), std::string::npos);
            EXPECT_EQ(std::string(e.what()), e.getFullDescription());
        }
        EXPECT_THROW(c.raise(), std::exception);
    }
}

TEST(DataWrapperTest, ReleaseFreesTheBufferOnce)
{
    static_assert(!std::is_copy_constructible_v<Koro::DataWrapper<unsigned char>>);
    Koro::DataWrapper<unsigned char> buffer;
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0u);

    buffer.data = new unsigned char[16]{};
    buffer.size = 16;
    buffer.release();
    buffer.release();
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 16u);

    // The destructor frees what is still held; the leak check reports it otherwise.
    auto* owned = new Koro::DataWrapper<unsigned char>;
    owned->data = new unsigned char[8];
    delete owned;
}

TEST(ListIteratorTest, WalksTheElementsInOrder)
{
    std::list<int> values = {1, 2, 3};
    Koro::ListIterator<std::list<int>> it(values);
    std::vector<int> seen;
    while (it.hasMoreElements())
    {
        const int peeked = it.peekNext();
        EXPECT_EQ(it.peekNext(), peeked);
        seen.push_back(it.getNext());
        EXPECT_EQ(seen.back(), peeked);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // Elements are handed out by reference.
    Koro::ListIterator<std::list<int>> writer(values);
    writer.getNext() = 10;
    EXPECT_EQ(values.front(), 10);

    std::list<int> none;
    Koro::ListIterator<std::list<int>> empty(none);
    EXPECT_FALSE(empty.hasMoreElements());
    EXPECT_THROW(empty.getNext(), Koro::Exception);
    EXPECT_THROW(empty.peekNext(), Koro::Exception);
}

} // namespace
