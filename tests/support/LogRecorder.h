#pragma once
/// Records every message of one log while it lives; the log must outlive it.

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace Koro::Testing
{

class LogRecorder : public LogListener
{
public:
    struct Message
    {
        unsigned int level;
        std::string source;
        int line;
        std::string text;
    };

    explicit LogRecorder(Log& log) : m_log(log) { m_log.addListener(this); }
    ~LogRecorder() override { m_log.removeListener(this); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    void messageLogged(const Log&, const std::string& source, int line, unsigned int level,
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

    /// Whether a message reads exactly `text`.
    bool contains(const std::string& text) const
    {
        for (const Message& message : messages)
            if (message.text == text)
                return true;
        return false;
    }

    /// The texts logged at exactly that level.
    std::vector<std::string> texts(unsigned int level) const
    {
        std::vector<std::string> result;
        for (const Message& message : messages)
            if (message.level == level)
                result.push_back(message.text);
        return result;
    }

    /// The messages of one source, in the order logged.
    std::vector<Message> from(const std::string& source) const
    {
        std::vector<Message> result;
        for (const Message& message : messages)
            if (message.source == source)
                result.push_back(message);
        return result;
    }

    std::vector<Message> messages;

private:
    Log& m_log;
};

} // namespace Koro::Testing
