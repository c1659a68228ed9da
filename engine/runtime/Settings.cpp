#include "engine/runtime/Settings.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/ResourceLoader.h"
#include "engine/core/StringUtil.h"

#include <filesystem>
#include <fstream>

namespace Koro
{

namespace
{

constexpr char CommentMark = '#';
constexpr char Separator = '=';

/// A setting's text on one line of its own: line breaks would start lines that do not parse.
std::string asOneLine(std::string text)
{
    for (char& c : text)
    {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

} // namespace

SettingsManager::SettingsManager(const std::string& userDirectory) : m_userDirectory(userDirectory) {}

SettingsManager::~SettingsManager() = default;

std::string SettingsManager::getFilePath(const std::string& fileName) const
{
    if (m_userDirectory.empty() || std::filesystem::path(fileName).is_absolute())
        return fileName;
    return (std::filesystem::path(m_userDirectory) / fileName).string();
}

bool SettingsManager::readSettingsFromFile(const std::string& fileName)
{
    const std::string path = getFilePath(fileName);
    std::ifstream file(path);
    if (!file)
    {
        KORO_LOG_INFO("No settings file '" + path + "'");
        return false;
    }
    std::string line;
    for (unsigned int number = 1; std::getline(file, line); ++number)
    {
        const std::string text = StringUtil::trim(line);
        if (text.empty() || text.front() == CommentMark)
            continue;
        const std::size_t separator = text.find(Separator);
        const std::string key =
            separator == std::string::npos ? std::string() : StringUtil::trim(text.substr(0, separator));
        if (key.empty())
        {
            KORO_LOG_WARNING(path + ":" + std::to_string(number) + ": not a 'key=value' line, skipped: " + text);
            continue;
        }
        Setting& setting = m_settings[key];
        setting.stored = StringUtil::trim(text.substr(separator + 1));
        if (setting.commandLine)
            continue;
        setting.text = *setting.stored;
        // A text that the applier refuses leaves the one it applied last, which marking it applied first would lose.
        if (setting.applier)
            apply(key, setting);
        else
        {
            setting.applied = setting.text;
            if (setting.object)
                apply(key, setting);
        }
    }
    return true;
}

void SettingsManager::setFromCommandLine(const std::string& key, const std::string& text)
{
    Setting& setting = m_settings[key];
    setting.commandLine = text;
    setting.text = text;
    setting.applied = text;
    if (setting.object || setting.applier)
        apply(key, setting);
}

void SettingsManager::declare(const std::string& key, const std::string& defaultText, bool persistent,
                              const std::string& description)
{
    const bool fresh = m_settings.find(key) == m_settings.end();
    Setting& setting = m_settings[key];
    setting.declared = true;
    setting.persistent = persistent;
    setting.description = description;
    setting.defaultText = defaultText;
    if (fresh)
    {
        setting.text = defaultText;
        setting.applied = defaultText;
    }
}

void SettingsManager::setApplier(const std::string& key, Applier applier, bool applyNow)
{
    Setting& setting = m_settings[key];
    // A text that the file gave before anything could check it was never applied: when this first applier refuses
    // it, the setting falls back to its default rather than keep it.
    if (applyNow && setting.declared && !setting.applier && !setting.object && !setting.commandLine && setting.stored &&
        setting.text == *setting.stored)
        setting.applied = setting.defaultText;
    setting.applier = std::move(applier);
    if (applyNow)
        apply(key, setting);
}

void SettingsManager::registerSetting(Object* object, const ObjectName& property, const std::string& key,
                                      bool persistent, const std::string& description, bool needsRestart)
{
    if (!object)
        return;
    const bool fresh = m_settings.find(key) == m_settings.end();
    Setting& setting = m_settings[key];
    setting.declared = true;
    setting.persistent = persistent;
    setting.needsRestart = needsRestart;
    setting.description = description;
    setting.object = object;
    setting.property = property;
    if (fresh)
    {
        setting.text = object->get(property);
        setting.applied = setting.text;
    }
    else
    {
        apply(key, setting);
    }
}

void SettingsManager::forgetObject(const Object* object)
{
    for (auto& [key, setting] : m_settings)
    {
        if (setting.object != object)
            continue;
        refresh(setting);
        setting.object = nullptr;
    }
}

bool SettingsManager::has(const std::string& key) const
{
    return m_settings.find(key) != m_settings.end();
}

std::string SettingsManager::get(const std::string& key) const
{
    auto found = m_settings.find(key);
    if (found == m_settings.end())
        return {};
    refresh(found->second);
    return found->second.text;
}

void SettingsManager::set(const std::string& key, const std::string& text, bool applyNow)
{
    Setting& setting = m_settings[key];
    refresh(setting);
    setting.text = text;
    if (applyNow)
        apply(key, setting);
}

bool SettingsManager::applyAll()
{
    bool restartFree = true;
    for (auto& [key, setting] : m_settings)
    {
        refresh(setting);
        if (setting.text == setting.applied)
            continue;
        if (apply(key, setting) && setting.needsRestart)
            restartFree = false;
    }
    return restartFree;
}

void SettingsManager::resetAll()
{
    for (auto& entry : m_settings)
        entry.second.text = entry.second.applied;
}

bool SettingsManager::writeSettingsToFile(const std::string& fileName, bool persistentOnly, bool withDescriptions)
{
    std::string content;
    std::map<std::string, std::string> written;
    for (auto& [key, setting] : m_settings)
    {
        refresh(setting);
        // A key the file held but nothing declared may belong to another version of the game: it is kept.
        const bool kept = setting.persistent || (!setting.declared && setting.stored);
        if (persistentOnly && !kept)
            continue;
        std::optional<std::string> text = fileText(setting);
        if (!text)
            continue;
        if (withDescriptions && !setting.description.empty())
            content += std::string(1, CommentMark) + " " + asOneLine(setting.description) + "\n";
        content += key + Separator + asOneLine(*text) + "\n";
        written[key] = *text;
    }

    const std::string path = getFilePath(fileName);
    FileResourceLoader files;
    if (!files.storeRawData(path, std::vector<unsigned char>(content.begin(), content.end())))
        return false;
    for (auto& [key, text] : written)
        m_settings[key].stored = text;
    KORO_LOG_INFO("Settings written to '" + path + "'");
    return true;
}

bool SettingsManager::isFromCommandLine(const std::string& key) const
{
    auto found = m_settings.find(key);
    return found != m_settings.end() && found->second.commandLine && found->second.text == *found->second.commandLine;
}

void SettingsManager::refresh(Setting& setting) const
{
    if (!setting.object || setting.text != setting.applied)
        return;
    setting.text = setting.object->get(setting.property);
    setting.applied = setting.text;
}

bool SettingsManager::apply(const std::string& key, Setting& setting)
{
    if (setting.object)
    {
        setting.object->set(setting.property, setting.text);
        // A property takes any text, reading what does not parse as its start value: the user hears of it here.
        const std::string taken = setting.object->get(setting.property);
        if (taken != setting.text && !setting.text.empty())
            KORO_LOG_WARNING("The setting '" + key + "' reads '" + setting.text + "' as '" + taken + "'");
    }
    if (setting.applier && !setting.applier(setting.text))
    {
        KORO_LOG_WARNING("The setting '" + key + "' keeps '" + setting.applied + "': '" + setting.text +
                         "' was refused");
        setting.text = setting.applied;
        return false;
    }
    setting.applied = setting.text;
    return true;
}

std::optional<std::string> SettingsManager::fileText(const Setting& setting) const
{
    if (setting.commandLine && setting.text == *setting.commandLine)
        return setting.stored;
    return setting.text;
}

} // namespace Koro
