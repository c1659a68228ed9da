#include "engine/core/Log.h"

#include <cstring>
#include <iostream>
#include <string_view>

namespace Koro
{

const char* LogLevel::nameOf(unsigned int level)
{
    switch (level)
    {
    case Error:
        return "ERROR";
    case Warning:
        return "WARNING";
    case Information:
        return "INFO";
    default:
        return "DEBUG";
    }
}

namespace
{

constexpr std::string_view OperatorKeyword = "operator";

bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Whether the keyword "operator" begins at `at` as a word of its own, not as part of "operatorCount".
bool isOperatorKeywordAt(std::string_view text, std::size_t at)
{
    if (text.compare(at, OperatorKeyword.size(), OperatorKeyword) != 0)
        return false;
    if (at > 0 && isIdentifierCharacter(text[at - 1]))
        return false;
    const std::size_t after = at + OperatorKeyword.size();
    return after == text.size() || !isIdentifierCharacter(text[after]);
}

/// Moves past an operator's symbol ("<<", "()", "[]", "->*"), whose brackets and parentheses belong to the name.
/// Conversion operators, "new" and "delete" are spelled with words and need no skipping.
std::size_t skipOperatorSymbol(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (text.compare(at, 2, "()") == 0)
        return at + 2;
    const std::size_t end = text.find_first_not_of("<>=!+-*/%^&|~,[]", at);
    return end == std::string_view::npos ? text.size() : end;
}

std::string formatLine(const std::string& source, int line, unsigned int level, const std::string& text)
{
    return std::string(LogLevel::nameOf(level)) + " " + source + ":" + std::to_string(line) + ": " + text;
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
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_echo)
        std::cerr << formatLine(source, line, level, text) << std::endl;
    // By index, because a listener may log, or remove a listener, while it is being told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        m_listeners[i]->messageLogged(*this, source, line, level, text);
}

void Log::addListener(LogListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_listeners.push_back(listener);
}

void Log::removeListener(LogListener* listener)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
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

bool LogManager::destroyLog(const std::string& name)
{
    auto it = m_logs.find(name);
    if (it == m_logs.end() || it->second.get() == m_default || it->second.get() == m_debug)
        return false;
    m_logs.erase(it);
    return true;
}

std::string sourceNameOf(const char* prettyFunction)
{
    const std::string_view text = prettyFunction ? prettyFunction : "";
    // The name ends at the first parenthesis outside template brackets, which opens the parameters.
    std::size_t nameEnd = text.size();
    std::size_t operatorStart = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (depth == 0 && operatorStart == std::string_view::npos && isOperatorKeywordAt(text, i))
        {
            operatorStart = i;
            i = skipOperatorSymbol(text, i + OperatorKeyword.size()) - 1;
            continue;
        }
        const char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '(' && depth == 0)
        {
            nameEnd = i;
            break;
        }
    }
    // The return type ends at the last blank outside template brackets; an operator's own name may hold blanks.
    const std::size_t scanEnd = operatorStart == std::string_view::npos ? nameEnd : operatorStart;
    std::size_t nameStart = 0;
    depth = 0;
    for (std::size_t i = scanEnd; i-- > 0;)
    {
        const char c = text[i];
        if (c == '>')
            ++depth;
        else if (c == '<')
            --depth;
        else if (c == ' ' && depth == 0)
        {
            nameStart = i + 1;
            break;
        }
    }
    return std::string(text.substr(nameStart, nameEnd - nameStart));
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
