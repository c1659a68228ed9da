#pragma once
/// Recorders that the core tests share: the messages of a log, with the recorder of the support folder, and the
/// reports of assertions.

#include "KoroAssert.h"
#include "support/LogRecorder.h"

#include <string>
#include <vector>

namespace testing_support
{

/// Stands in for the assertion reporter while it lives and records every report, passing or failing. Told to
/// ignore, it also sets the ignore flag of each site that reports to it from then on.
class AssertRecorder
{
public:
    struct Report
    {
        int condition;
        std::string expression;
        std::string message;
        int line;
        std::string file;
        std::string function;
    };

    AssertRecorder()
    {
        s_reports.clear();
        s_ignoring = false;
        m_previous = Koro::setAssertHandler(&record);
    }
    ~AssertRecorder() { Koro::setAssertHandler(m_previous); }
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    const std::vector<Report>& reports() const { return s_reports; }
    void clear() { s_reports.clear(); }
    void ignoreFromNowOn(bool ignoring) { s_ignoring = ignoring; }

private:
    static bool record(int condition, const char* expression, const std::string& message, int line,
                       const std::string& file, const std::string& function, bool* ignoreFlag)
    {
        s_reports.push_back({condition, expression, message, line, file, function});
        if (s_ignoring)
            *ignoreFlag = true;
        return true;
    }

    // The reporter is a plain function, so what it records lives here.
    static inline std::vector<Report> s_reports;
    static inline bool s_ignoring = false;

    Koro::AssertHandler m_previous = nullptr;
};

} // namespace testing_support
