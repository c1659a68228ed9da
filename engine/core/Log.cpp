#include "engine/core/Log.h"

#include <cstring>
#include <iostream>

namespace Koro
{

namespace
{

const char* levelName(unsigned int level)
{
    switch (level)
    {
    case LogLevel::Error:
        return "ERROR";
    case LogLevel::Warning:
        return "WARNING";
    case LogLevel::Information:
        return "INFO";
    default:
        return "DEBUG";
    }
}

std::string formatLine(const std::string& source, int line, unsigned int level, const std::string& text)
{
    return std::string(levelName(level)) + " " + source + ":" + std::to_string(line) + ": " + text;
}

void logTo(Log* log, const std::string& source, int line, unsigned int level, const std::string& text)
{
    if (log)
        log->logMessage(source, line, level, text);
    else
        std::cerr << formatLine(source, line, level, text) << std::endl;
}

} // namespace

LogListener::~LogListener() = default;

PlainTextLogListener::PlainTextLogListener(const std::string& fileName)
    : m_fileName(fileName), m_file(fileName, std::ios::out | std::ios::trunc)
{
}

PlainTextLogListener::~PlainTextLogListener() = default;

void PlainTextLogListener::messageLogged(const Log&, const std::string& source, int line, unsigned int level,
                                         const std::string& text)
{
    if (m_file.is_open())
        m_file << formatLine(source, line, level, text) << std::endl;
}

Log::Log(const std::string& name) : m_name(name) {}

Log::~Log() = default;

void Log::logMessage(const std::string& source, int line, unsigned int level, const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_echo)
        std::cerr << formatLine(source, line, level, text) << std::endl;
    for (LogListener* listener : m_listeners)
        listener->messageLogged(*this, source, line, level, text);
}

void Log::addListener(LogListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.push_back(listener);
}

void Log::removeListener(LogListener* listener)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase(m_listeners, listener);
}

LogManager::LogManager() : m_default(createLog("Default")), m_debug(createLog("Debug")) {}

LogManager::~LogManager() = default;

Log* LogManager::createLog(const std::string& name)
{
    auto& slot = m_logs[name];
    if (!slot)
        slot = std::make_unique<Log>(name);
    return slot.get();
}

Log* LogManager::getLog(const std::string& name) const
{
    auto it = m_logs.find(name);
    return it == m_logs.end() ? nullptr : it->second.get();
}

std::string sourceNameOf(const char* prettyFunction)
{
    std::string text(prettyFunction);
    // Cut the parameter list at the parenthesis that closes the name, then the return type before it.
    int depth = 0;
    std::size_t end = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            // "operator()" keeps its own parentheses.
            if (i >= 8 && text.compare(i - 8, 8, "operator") == 0 && i + 1 < text.size() && text[i + 1] == ')')
            {
                ++i;
                continue;
            }
            end = i;
            break;
        }
    }
    std::string name = text.substr(0, end);
    depth = 0;
    for (std::size_t i = name.size(); i-- > 0;)
    {
        char c = name[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
            return name.substr(i + 1);
    }
    return name;
}

void logMessage(const std::string& source, int line, unsigned int level, const std::string& text)
{
    LogManager* manager = LogManager::getInstancePtr();
    logTo(manager ? manager->getDefaultLog() : nullptr, source, line, level, text);
}

void logDebugMessage(const std::string& source, int line, unsigned int level, const std::string& text)
{
    LogManager* manager = LogManager::getInstancePtr();
    logTo(manager ? manager->getDefaultDebugLog() : nullptr, source, line, level, text);
}

} // namespace Koro
