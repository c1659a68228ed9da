#pragma once
/// Logs. A message carries the source name (namespace, class and method joined by "::"), the source line, a level
/// and the text. Listeners receive every message of the log they are added to; the log does not own them.
/// `KORO_LOG` is the one way code logs: it names its own source.

#include "KoroSingleton.h"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Koro
{

namespace LogLevel
{
constexpr unsigned int Error = 1;
constexpr unsigned int Warning = 2;
constexpr unsigned int Information = 8;
/// The word a log file's line starts with: "ERROR", "WARNING", "INFO", and "DEBUG" for every other level.
const char* nameOf(unsigned int level);
} // namespace LogLevel

class Log;

class LogListener
{
public:
    virtual ~LogListener();
    virtual void messageLogged(const Log& log, const std::string& source, int line, unsigned int level,
                               const std::string& text) = 0;
};

/// Writes each message as one line to a file, flushed at once so that nothing is lost when the process ends.
class PlainTextLogListener : public LogListener
{
public:
    explicit PlainTextLogListener(const std::string& fileName);
    ~PlainTextLogListener() override;
    void messageLogged(const Log& log, const std::string& source, int line, unsigned int level,
                       const std::string& text) override;
    bool isOpen() const { return m_file.is_open(); }
    const std::string& getFileName() const { return m_fileName; }

private:
    std::string m_fileName;
    std::ofstream m_file;
};

class Log
{
public:
    explicit Log(const std::string& name);
    ~Log();

    const std::string& getName() const { return m_name; }
    void logMessage(const std::string& source, int line, unsigned int level, const std::string& text);
    void addListener(LogListener* listener);
    void removeListener(LogListener* listener);
    /// Messages also go to standard error when set.
    void setEchoToStandardError(bool echo) { m_echo = echo; }

private:
    std::string m_name;
    std::vector<LogListener*> m_listeners;
    bool m_echo = false;
    std::recursive_mutex m_mutex;
};

/// Owns the logs. "Default" receives the game's messages and "Debug" the save-game and registry ones.
class LogManager : public Singleton<LogManager>
{
public:
    LogManager();
    ~LogManager();

    Log* createLog(const std::string& name);
    Log* getLog(const std::string& name) const;
    /// Destroys the log of that name, whose pointers then dangle; its listeners are not the log's and stay. False
    /// for an unknown name and for "Default" and "Debug", which live as long as the manager.
    bool destroyLog(const std::string& name);
    Log* getDefaultLog() const { return m_default; }
    Log* getDefaultDebugLog() const { return m_debug; }

private:
    std::map<std::string, std::unique_ptr<Log>> m_logs;
    Log* m_default;
    Log* m_debug;
};

/// The source name in a compiler's function signature: "bool Koro::Foo::bar(int) const" becomes "Koro::Foo::bar",
/// and "bool Koro::Foo<T>::operator<(const Koro::Foo<T>&) const [with T = int]" becomes "Koro::Foo<T>::operator<".
std::string sourceNameOf(const char* prettyFunction);

/// Logs to the default log when a log manager exists, else to standard error.
void logMessage(const std::string& source, int line, unsigned int level, const std::string& text);
void logDebugMessage(const std::string& source, int line, unsigned int level, const std::string& text);

} // namespace Koro

#define KORO_SOURCE_NAME                                                                                               \
    (                                                                                                                  \
        [](const char* f) -> const std::string&                                                                        \
        {                                                                                                              \
            /* Never destroyed: the destructors of static objects log too, also after this one would have gone. */     \
            static const std::string& name = *new std::string(::Koro::sourceNameOf(f));                                \
            return name;                                                                                               \
        }(__PRETTY_FUNCTION__))

/// Logs one message of the given level with this function's name and line.
#define KORO_LOG(level, text) ::Koro::logMessage(KORO_SOURCE_NAME, __LINE__, (level), (text))
#define KORO_LOG_ERROR(text) KORO_LOG(::Koro::LogLevel::Error, text)
#define KORO_LOG_WARNING(text) KORO_LOG(::Koro::LogLevel::Warning, text)
#define KORO_LOG_INFO(text) KORO_LOG(::Koro::LogLevel::Information, text)
#define KORO_LOG_DEBUG(level, text) ::Koro::logDebugMessage(KORO_SOURCE_NAME, __LINE__, (level), (text))
