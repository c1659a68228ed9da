#pragma once
/// For the few cases that need a process in which nothing has run before them: a library that reads its
/// configuration once per process, a thing that lives to the end of the process once a game has made it. The steps
/// run in a fresh process of the test program that runs this case alone; their failures fail the case, with their
/// messages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>

namespace Koro::Testing
{

/// Ends the fresh process with the case's verdict; its failures go to the error stream, which the case shows.
[[noreturn]] inline void exitWithVerdict()
{
    const ::testing::TestResult& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int part = 0; part < result.total_part_count(); ++part)
        std::cerr << result.GetTestPartResult(part) << '\n';
    std::exit(result.Failed() ? 1 : 0);
}

/// Runs the steps in a fresh process. The case's steps before this call run in both processes.
inline void runInFreshProcess(const std::function<void()>& steps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            steps();
            exitWithVerdict();
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace Koro::Testing
