#pragma once
/// Names that several parts of the game use alike.

#include "engine/core/ObjectName.h"

namespace Tumo
{

/// The string table of every text the game itself shows: menus, the display, messages.
inline const Koro::ObjectName InterfaceStringTable("Interface");

/// The bars beside the reference area, made by the layout; the search mask stays between them.
inline const Koro::ObjectName LeftBorderName("Tumo/Border/Left");
inline const Koro::ObjectName RightBorderName("Tumo/Border/Right");

/// The default inventory interaction of an item that is combined with another rather than used.
inline const Koro::ObjectName CombineInteraction("ID_COMBINE");

/// The level of the title menu, and the map that the timed levels fall back to.
inline const Koro::ObjectName TitleLevel("intro");
inline const Koro::ObjectName MapLevelName("map");
/// As the starting level: the level of the newest save, or the title menu's without a save.
inline const Koro::ObjectName NewestSaveLevel("last");

/// The levels' sources beside the game's media, relative to the folder the game works in (its game folder): a
/// folder "<level>/" for each level, with the descriptions the text writers' lists read in "descriptions/".
inline constexpr const char* LevelSourcesFolder = "media-src/levels/";
/// The main script, and its compiled form that the game runs when it reads binary files.
inline constexpr const char* MainScriptLua = "Tumo.lua";
inline constexpr const char* MainScriptBin = "Tumo.bin";

/// The quests' binary file, without its suffix.
inline constexpr const char* QuestsBinaryName = "quests";
/// The quest that holds the game's own counters and switches.
inline const Koro::ObjectName GlobalQuest("Global");

/// The loading screen's plate and picture; the menus and a loaded game hide them.
inline const Koro::ObjectName LoadingPlateName("load_background");
inline const Koro::ObjectName LoadingPictureName("load_image");
/// The picture behind every menu.
inline const Koro::ObjectName MenuBackgroundImage("Tumo/Menu/Background/Image");
/// The maker's splash screen, shown with its logo and sound.
inline constexpr const char* MakerSplash = "a_mondu_splashscreen.dds";

/// A name that the display and the scripts take for the object the player interacted with last, and the player's
/// property that holds that object's name.
inline const Koro::ObjectName LastInteractorAlias("last_interactor");
inline const Koro::ObjectName LastInteractorName("LastInteractorName");
/// What the names of the chart's pieces hold.
inline constexpr const char* JigsawPieceNamePart = "item_jigsaw";

} // namespace Tumo
