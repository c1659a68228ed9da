#pragma once
/// The game's save-game description: the engine's part of a saved game, then the heads-up display's state (timer,
/// hints, the per-level lists of objects to find and inventories, the held item, the map and hint buttons), the
/// conversation speakers and bubble side, the search masks, the relax mode and the music and ambient sound of every
/// saved level. Its file opens with a header of 40 bytes (`SaveGameInfo`'s ten numbers, little-endian) that the
/// save list reads without the body.
///
/// The module makes one per save, load or listing (`TumoApplicationModule::createSaveGameDesc`) and drops it after.
/// A save runs `initFromGameState`, `writeHeader`, `serialize`; a load `isSaveGameLoadable`, `readHeader`,
/// `serialize`, which reads the body in the form of the version just read, and `apply`. `initFromGameState` and
/// `apply` need the heads-up display. Main thread only.

#include "KoroFixedArray.h"
#include "engine/runtime/SaveGameDesc.h"
#include "hud/TumoInterface.h"
#include "save/TumoSaveGameInfo.h"

#include <map>
#include <string>

namespace Tumo
{

class TumoSaveGameDesc : public Koro::SaveGameDesc
{
public:
    /// The engine's identifying text of the game's saves; its hash is the file header id.
    static constexpr const char* GameName = "Tumo_SaveGame";
    static constexpr unsigned int HeaderSize = 40;
    /// The timer start value of saves that do not store one.
    static constexpr float OldSaveTimerStartValue = 240.0f;

    using NameMap = std::map<Koro::ObjectName, Koro::ObjectName>;

    TumoSaveGameDesc();
    ~TumoSaveGameDesc() override;

    /// Every field but `saveGameInfo`, `levelMusic` and `levelAmbient` back to a new game's value.
    void setToDefault() override;
    void serialize(Koro::Serializer& serializer, unsigned int version) override;
    bool readHeader(const unsigned char* data, unsigned int size) override;
    bool writeHeader(unsigned char* data, unsigned int& size) override;
    unsigned int getHeaderSize() const override;
    unsigned int getFileHeaderID() const override;
    /// The XML form carries the header's date, time, play time and main level as "info.*" properties.
    void initPropertiesFromXml(TiXmlNode* node) override;
    void storePropertiesAsXml(std::ostream& out, unsigned int indent) override;
    void initFromGameState() override;
    /// Puts the saved game back: the engine's part (which enters the saved main level), the play time, the relax
    /// mode, then the display, the search masks and the levels' sounds, and starts the main level's. Throws before
    /// anything changes when there is no heads-up display yet.
    bool apply() override;
    /// An XML file always; a binary one when its header reads and its version is not older than 8.
    bool isSaveGameLoadable(const std::string& file, Koro::ResourceLoader* loader) override;
    /// The same, with the file read from the resource groups (the save games' group among them).
    bool isSaveGameLoadable(const std::string& file) override;

    /// Reads the header information of a save file, XML or binary, into `saveGameInfo` and copies it to `out`.
    /// Each call starts from a fresh record. `ok` (when given) tells whether the file could be read and names a
    /// known level.
    void getSaveGameInfo(SaveGameInfo& out, const std::string& file, bool* ok);
    /// The record of the game in progress: the local date and time now, the play time, the main level and the name
    /// a new save gets.
    void fillSaveGameInfo(SaveGameInfo& info) const;

    float timerStartValue = 0.0f;
    int hintCount = 0;
    float timerValue = 0.0f;
    bool timerTicking = false;
    TextIconEntryMap textIconEntries;
    InventoryMap inventoryItems;
    Koro::ObjectName cursorItemName;
    std::string leftSpeakerImageName;
    std::string rightSpeakerImageName;
    bool nextBubbleIsLeft = true;
    std::map<Koro::ObjectName, bool> searchMaskStates;
    bool relaxMode = false;
    bool mapEnabled = true;
    bool hintsEnabled = true;
    float hintCooldownLeft = 0.0f;
    SaveGameInfo saveGameInfo;
    /// Level name to music and to ambient sound, as read from a file.
    NameMap levelMusic;
    NameMap levelAmbient;

private:
    /// The level of the record's `mainLevelName` gives its `levelName`; false when no level has that name.
    static bool completeRecord(SaveGameInfo& info);
};

/// An entry of the list of objects to find as a body holds it: `stringID`, `active`, `objectName`, `count`.
Koro::Serializer& operator&(Koro::Serializer& s, TextIconEntry& entry);

/// The lowest free "savegame_N.<suffix>" in the resource group "Save", so that the gap of a deleted save is filled
/// first.
std::string makeSaveGameFileName();

} // namespace Tumo
