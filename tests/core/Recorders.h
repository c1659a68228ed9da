#pragma once
/// Recorders that the core tests share: one for the messages of a log, one for the reports of assertions.

#include "KoroAssert.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace testing_support
{

/// Records every message of a log while it lives; the log must outlive it.
class LogRecorder : public Koro::LogListener
{
public:
    struct Message
    {
        unsigned int level;
        std::string source;
        int line;
        std::string text;
    };

    explicit LogRecorder(Koro::Log& log) : m_log(log) { m_log.addListener(this); }
    ~LogRecorder() override { m_log.removeListener(this); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    void messageLogged(const Koro::Log&, const std::string& source, int line, unsigned int level,
                       const std::string& text) override
    {
        messages.push_back({level, source, line, text});
    }

    /// Whether a message of that level holds `part`.
    bool logged(unsigned int level, const std::string& part) const
    {
        for (const Message& message : messages)
            if (message.level == level && message.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<Message> messages;

private:
    Koro::Log& m_log;
};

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
