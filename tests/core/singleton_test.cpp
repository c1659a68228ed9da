#include "KoroSingleton.h"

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

struct Report
{
    int condition;
    std::string message;
    int line;
    std::string file;
    std::string function;
};

std::vector<Report> g_reports;
bool g_ignoreFromNowOn = false;

bool recordReport(int condition, const char*, const std::string& message, int line, const std::string& file,
                  const std::string& function, bool* ignoreFlag)
{
    g_reports.push_back({condition, message, line, file, function});
    if (g_ignoreFromNowOn)
        *ignoreFlag = true;
    return true;
}

class SingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_reports.clear();
        g_ignoreFromNowOn = false;
        m_previous = Koro::setAssertHandler(&recordReport);
    }
    void TearDown() override { Koro::setAssertHandler(m_previous); }

private:
    Koro::AssertHandler m_previous = nullptr;
};

const std::string ManagerName = "Koro::Singleton<class Demo::Manager>::";

TEST_F(SingletonTest, RegistersTheCompleteObjectForItsLifetime)
{
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);
    EXPECT_TRUE(g_reports.empty());
    {
        Demo::Manager manager;
        EXPECT_EQ(Demo::Manager::getInstancePtr(), &manager);
        EXPECT_EQ(&Demo::Manager::getInstance(), &manager);
    }
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);

    // Passing assertions are reported too, with the site's texts.
    ASSERT_EQ(g_reports.size(), 3u);
    const Report expected[] = {
        {1, "Tried to create already existing Singleton object", 43, "include\\KoroSingleton",
         ManagerName + "Singleton"},
        {1, "Accessing a non-initialized Singleton object!", 64, "include\\KoroSingleton", ManagerName + "getInstance"},
        {1, "Tried to delete 0 Singleton", 56, "include\\KoroSingleton", ManagerName + "~Singleton"},
    };
    for (std::size_t i = 0; i < g_reports.size(); ++i)
    {
        SCOPED_TRACE(expected[i].message);
        EXPECT_EQ(g_reports[i].condition, expected[i].condition);
        EXPECT_EQ(g_reports[i].message, expected[i].message);
        EXPECT_EQ(g_reports[i].line, expected[i].line);
        EXPECT_EQ(g_reports[i].file, expected[i].file);
        EXPECT_EQ(g_reports[i].function, expected[i].function);
    }

    Demo::Manager next;
    EXPECT_EQ(&Demo::Manager::getInstance(), &next);
}

TEST_F(SingletonTest, MisuseIsReportedAndTheNewestObjectWins)
{
    auto* first = new Demo::Manager;
    auto* second = new Demo::Manager;
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].condition, 0);
    EXPECT_EQ(g_reports[1].line, 43);
    EXPECT_EQ(Demo::Manager::getInstancePtr(), second);

    delete second;
    EXPECT_EQ(Demo::Manager::getInstancePtr(), nullptr);
    g_reports.clear();
    delete first;
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].condition, 0);
    EXPECT_EQ(g_reports[0].message, "Tried to delete 0 Singleton");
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
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].condition, 0);
    EXPECT_EQ(g_reports[0].line, 64);
}

TEST_F(SingletonTest, AnIgnoredSiteIsNoLongerReported)
{
    g_ignoreFromNowOn = true;
    EXPECT_THROW(Demo::Manager::getInstance(), Koro::Exception);
    EXPECT_THROW(Demo::Manager::getInstance(), Koro::Exception);
    ASSERT_EQ(g_reports.size(), 1u);

    // Each site and each instantiation has its own flag.
    g_ignoreFromNowOn = false;
    EXPECT_THROW(Demo::Registry::getInstance(), Koro::Exception);
    {
        Demo::Manager manager;
    }
    ASSERT_EQ(g_reports.size(), 4u);
    EXPECT_EQ(g_reports[1].function, "Koro::Singleton<class Demo::Registry>::getInstance");
    EXPECT_EQ(g_reports[2].function, ManagerName + "Singleton");
    EXPECT_EQ(g_reports[3].function, ManagerName + "~Singleton");
}

} // namespace
