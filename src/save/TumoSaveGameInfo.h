#pragma once
/// One save game as the menus list it: the ten numbers of the save file's header (date and time of the save, play
/// time, main level, version), the file's name in the resource group "Save" and the main level's text name. A plain
/// value: copies carry every field. Records sort newest first.

#include <cstdint>
#include <string>

namespace Tumo
{

/// The version every new save is written with.
constexpr std::uint32_t CurrentSaveGameVersion = 9;
/// Older saves cannot be loaded; saves before version 9 have no timer start value in their body.
constexpr std::uint32_t OldestLoadableSaveGameVersion = 8;

struct SaveGameInfo
{
    // The file header, in file order. Date and time are local; month 1 to 12, the year in full.
    std::int32_t seconds = 0;
    std::int32_t minutes = 0;
    std::int32_t hour = 0;
    std::int32_t day = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::uint32_t playTimeInSeconds = 0;
    /// The hash of the main level's name.
    std::uint32_t mainLevelName = 0;
    std::uint32_t version = CurrentSaveGameVersion;
    /// Written as 0 and never read.
    std::uint32_t reserved = 0;

    std::string fileName;
    std::string levelName;

    /// True when this record is newer than `other`; records of the same second are equivalent.
    bool operator<(const SaveGameInfo& other) const;
};

} // namespace Tumo
