#include "KoroSingleton.h"
#include "Recorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Demo
{

struct Padding
{
    virtual ~Padding() = default;
    long long filler = 0;
};

// The singleton base is not the first one, so the registered address must be converted to the complete object.
class Manager : public Padding, public Koro::Singleton<Manager>
{
};

class Registry : public Koro::Singleton<Registry>
{
};

} // namespace Demo

namespace
{

using testing_support::AssertRecorder;

class SingletonTest : public ::testing::Test
{
protected:
    AssertRecorder asserts;
};

const std::string ManagerName = "Koro::Singleton<class Demo::Manager>::";

TEST_F(SingletonTest, RegistersTheCompleteObjectForItsLifetime)
{
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);
    EXPECT_TRUE(asserts.reports().empty());
    {
        Demo::Manager manager;
        EXPECT_EQ(Demo::Manager::getInstancePtr(), &manager);
        EXPECT_EQ(&Demo::Manager::getInstance(), &manager);
    }
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);

    // Passing assertions are reported too, with the site's texts.
    ASSERT_EQ(asserts.reports().size(), 3u);
    const AssertRecorder::Report expected[] = {
        {1, "##expr##", "Tried to create already existing Singleton object", 43, "include\\KoroSingleton",
         ManagerName + "Singleton"},
        {1, "##expr##", "Accessing a non-initialized Singleton object!", 64, "include\\KoroSingleton",
         ManagerName + "getInstance"},
        {1, "##expr##", "Tried to delete 0 Singleton", 56, "include\\KoroSingleton", ManagerName + "~Singleton"},
    };
    for (std::size_t i = 0; i < asserts.reports().size(); ++i)
    {
        SCOPED_TRACE(expected[i].message);
        const AssertRecorder::Report& report = asserts.reports()[i];
        EXPECT_EQ(report.condition, expected[i].condition);
        EXPECT_EQ(report.expression, expected[i].expression);
        EXPECT_EQ(report.message, expected[i].message);
        EXPECT_EQ(report.line, expected[i].line);
        EXPECT_EQ(report.file, expected[i].file);
        EXPECT_EQ(report.function, expected[i].function);
    }

    Demo::Manager next;
    EXPECT_EQ(&Demo::Manager::getInstance(), &next);
}

TEST_F(SingletonTest, MisuseIsReportedAndTheNewestObjectWins)
{
    auto* first = new Demo::Manager;
    auto* second = new Demo::Manager;
    ASSERT_EQ(asserts.reports().size(), 2u);
    EXPECT_EQ(asserts.reports()[1].condition, 0);
    EXPECT_EQ(asserts.reports()[1].line, 43);
    EXPECT_EQ(Demo::Manager::getInstancePtr(), second);

    delete second;
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);
    asserts.clear();
    delete first;
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].condition, 0);
    EXPECT_EQ(asserts.reports()[0].message, "Tried to delete 0 Singleton");
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);
}

TEST_F(SingletonTest, GetInstanceWithoutAnInstanceReportsAndThrows)
{
    try
    {
        Demo::Manager::getInstance();
        FAIL() << "no exception";
    }
    catch (const Koro::Exception& e)
    {
        EXPECT_EQ(e.getDescription(), "Accessing a non-initialized Singleton object!");
        EXPECT_EQ(e.getSource(), ManagerName + "getInstance");
        EXPECT_EQ(e.getLine(), 64u);
    }
    ASSERT_EQ(asserts.reports().size(), 1u);
    EXPECT_EQ(asserts.reports()[0].condition, 0);
    EXPECT_EQ(asserts.reports()[0].line, 64);
}

TEST_F(SingletonTest, AnIgnoredSiteIsNoLongerReported)
{
    asserts.ignoreFromNowOn(true);
    EXPECT_THROW(Demo::Manager::getInstance(), Koro::Exception);
    EXPECT_THROW(Demo::Manager::getInstance(), Koro::Exception);
    ASSERT_EQ(asserts.reports().size(), 1u);

    // Each site and each instantiation has its own flag.
    asserts.ignoreFromNowOn(false);
    EXPECT_THROW(Demo::Registry::getInstance(), Koro::Exception);
    {
        Demo::Manager manager;
    }
    ASSERT_EQ(asserts.reports().size(), 4u);
    EXPECT_EQ(asserts.reports()[1].function, "Koro::Singleton<class Demo::Registry>::getInstance");
    EXPECT_EQ(asserts.reports()[2].function, ManagerName + "Singleton");
    EXPECT_EQ(asserts.reports()[3].function, ManagerName + "~Singleton");
}

} // namespace
