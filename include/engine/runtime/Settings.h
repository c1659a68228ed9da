#pragma once
/// The engine's settings: texts under keys, each with the text last applied, gathered from the code that declares
/// them, the user's settings file and the command line.
///
/// The application owns the one manager. It reads the user's file, takes the command line and declares the
/// engine's own settings; the game registers its own later, binding each to a property of an object. A setting's
/// text takes effect through its applier (or its property): at once when set with `applyNow`, else with the next
/// `applyAll`, and `resetAll` drops what was not applied. A command-line value wins over the file and over the
/// declared default, and is never written to the user's file in its place: the file keeps what it held. Writing
/// goes to a temporary file that is synced and renamed over the old one. Main thread only.

#include "engine/core/ObjectName.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Koro
{

class Object;

class SettingsManager
{
public:
    /// Makes a text take effect; false refuses it, and the setting keeps its last applied text.
    using Applier = std::function<bool(const std::string& text)>;

    /// Relative file names are taken inside `userDirectory`.
    explicit SettingsManager(const std::string& userDirectory);
    SettingsManager(const SettingsManager&) = delete;
    SettingsManager& operator=(const SettingsManager&) = delete;
    ~SettingsManager();

    /// Reads "key=value" lines; blank lines and lines starting with '#' are skipped, and a line that does not parse
    /// is logged with the file and its line number and skipped. Each text read counts as applied, unless its applier
    /// refuses it: the setting then keeps the text applied last. False when the file cannot be read, which on a
    /// first start is no error.
    bool readSettingsFromFile(const std::string& fileName);
    /// A text given on the command line; it counts as applied.
    void setFromCommandLine(const std::string& key, const std::string& text);

    /// Declares one of the engine's settings, with the text it has unless the file or the command line gave one.
    /// `persistent` settings go to the user's file.
    void declare(const std::string& key, const std::string& defaultText, bool persistent,
                 const std::string& description);
    /// Puts the code that makes the setting's text take effect; with `applyNow` it runs at once with that text. A
    /// declared setting's text from the file, read before it had an applier, was never checked: when this first
    /// applier refuses it, the setting falls back to its declared default.
    void setApplier(const std::string& key, Applier applier, bool applyNow);
    /// Binds the setting to a property of `object`. A text from the file or the command line goes to the property
    /// at once; without one the property's value becomes the setting's text. A text that the property reads back
    /// otherwise (one that does not parse) is logged with the key. `persistent` settings go to the user's
    /// file; a change of a `needsRestart` setting takes effect only after a restart, so `applyAll` answers false.
    void registerSetting(Object* object, const ObjectName& property, const std::string& key, bool persistent,
                         const std::string& description, bool needsRestart);
    /// Unbinds the settings bound to the object, which is going; their texts stay.
    void forgetObject(const Object* object);

    bool has(const std::string& key) const;
    /// The current text, applied or not; empty for an unknown key.
    std::string get(const std::string& key) const;
    /// Changes the text; with `applyNow` it takes effect at once, else with the next `applyAll`. An unknown key
    /// makes a setting that is not written to the user's file.
    void set(const std::string& key, const std::string& text, bool applyNow);
    /// Applies every change made since the last apply; false when one of them takes effect only after a restart.
    bool applyAll();
    /// Returns every setting to its last applied text.
    void resetAll();
    /// Writes the persistent settings, or all with `persistentOnly` false, in key order, each after a comment
    /// line with its description when `withDescriptions`. Lines the file held for keys that nothing declared are
    /// kept. False, with the reason logged, when the file could not be written; the old one then stays.
    bool writeSettingsToFile(const std::string& fileName, bool persistentOnly, bool withDescriptions);

    /// Whether the current text is the one the command line gave.
    bool isFromCommandLine(const std::string& key) const;
    /// Where a file name of the user's lies.
    std::string getFilePath(const std::string& fileName) const;

private:
    struct Setting
    {
        std::string text;
        std::string applied;
        /// What the declaration gave, if there was one.
        std::string defaultText;
        /// What the user's file holds for the key.
        std::optional<std::string> stored;
        std::optional<std::string> commandLine;
        bool declared = false;
        bool persistent = false;
        bool needsRestart = false;
        std::string description;
        Applier applier;
        Object* object = nullptr;
        ObjectName property;
    };

    /// Takes the property's value while no change is pending, since game code may set the property directly.
    void refresh(Setting& setting) const;
    /// Makes the current text take effect; false when it was refused.
    bool apply(const std::string& key, Setting& setting);
    /// The text the user's file gets, or none when the setting is not written.
    std::optional<std::string> fileText(const Setting& setting) const;

    std::string m_userDirectory;
    mutable std::map<std::string, Setting> m_settings;
};

} // namespace Koro
