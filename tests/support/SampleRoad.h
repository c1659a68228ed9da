#pragma once
/// The road through the sample game as a player clicks it in a window of 1280 x 960, where window pixels are the
/// reference pixels of the levels and menus: the centre of every thing clicked on the way, in the order of the road.
/// The in-process sample tests check each spot against the centre the game itself gives that object or element,
/// so that the tests driving the launcher from outside click where the media put things.

#include <array>

namespace SampleRoad
{

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 960;

/// The centre of an object, a menu element or a place on the screen, by the name the game gives it.
struct Spot
{
    const char* name;
    int x;
    int y;
};

// --- Menus ---------------------------------------------------------------------------------------------------------

constexpr Spot TitleNewGame{"iNewGame", 966, 570};
constexpr Spot TitleLoad{"iLoad", 418, 741};
constexpr Spot TitleQuit{"iEndGame", 966, 850};
constexpr Spot DifficultyEasy{"iDifficultyEasy", 640, 331};
constexpr Spot InGameSave{"isSave", 418, 482};
constexpr Spot InGameMainMenu{"iMainMenu", 418, 684};
constexpr Spot InGameQuit{"iEndGame", 966, 850};
constexpr Spot QuitYes{"iExitYes", 499, 566};
constexpr Spot SaveAnew{"iFileSave", 358, 825};
constexpr Spot FirstSaveGame{"iMenuSaveGameTrigger1", 582, 196};
constexpr Spot LoadChosen{"iFileLoad", 486, 825};

// --- The dock ------------------------------------------------------------------------------------------------------

/// Everything the dock's list asks for, then the key that opens the shed, its door, and the lantern behind it.
constexpr std::array<Spot, 12> DockFinds{{{"anchor", 846, 628},
                                          {"bottle", 576, 575},
                                          {"map_tube", 142, 598},
                                          {"ships_bell", 267, 68},
                                          {"crate", 1015, 664},
                                          {"crate_small", 311, 720},
                                          {"fish_basket", 172, 722},
                                          {"oar", 1232, 600},
                                          {"rope_coil", 668, 710},
                                          {"spyglass", 459, 748},
                                          {"compass", 912, 723},
                                          {"gull", 542, 338}}};
constexpr Spot DockKey{"key", 1075, 495};
constexpr Spot ShedDoor{"shed_door", 1157, 500};
constexpr Spot Lantern{"lantern", 1170, 504};
/// The dockhand at the shed window, who talks when clicked.
constexpr Spot Dockhand{"dockhand", 1011, 298};

/// The inventory bar's first slot, where what was taken last waits to be taken into the hand.
constexpr Spot FirstSlot{"slot 1", 840, 882};

// --- The dock's talk -----------------------------------------------------------------------------------------------

/// Where a click touches nothing but moves the talk on: below the bubbles, above the bar.
constexpr Spot TalkOnward{"nothing", 640, 420};
/// The lamplighter's four questions, top to bottom; the last says good night.
constexpr std::array<Spot, 4> TalkChoices{{{"dock_talk/choice/0", 620, 796},
                                           {"dock_talk/choice/1", 620, 825},
                                           {"dock_talk/choice/2", 620, 854},
                                           {"dock_talk/choice/3", 620, 883}}};

// --- The map, the wreck, the chart and the ending ------------------------------------------------------------------

constexpr Spot MapWreck{"map_wreck", 870, 274};
constexpr Spot MapChart{"map_chart", 955, 699};

constexpr std::array<Spot, 8> WreckFinds{{{"doubloon", 170, 759},
                                          {"hourglass", 322, 365},
                                          {"sextant", 1125, 732},
                                          {"skull", 425, 727},
                                          {"teapot", 536, 745},
                                          {"candle", 885, 528},
                                          {"boot", 790, 722},
                                          {"starfish", 1105, 664}}};

/// A quarter of the chart: its piece on the table and its place in the frame. A piece lies on the table turned at
/// random, so its spot is the middle of the square that its picture covers however it is turned.
struct ChartQuarter
{
    Spot piece;
    Spot place;
};
constexpr std::array<ChartQuarter, 4> ChartQuarters{
    {{{"item_jigsaw_chart_nw", 150, 634}, {"jigsaw_slot_chart_nw", 520, 349}},
     {{"item_jigsaw_chart_ne", 1070, 210}, {"jigsaw_slot_chart_ne", 760, 349}},
     {{"item_jigsaw_chart_sw", 1090, 634}, {"jigsaw_slot_chart_sw", 520, 529}},
     {{"item_jigsaw_chart_se", 150, 340}, {"jigsaw_slot_chart_se", 760, 529}}}};

/// The sign at the ending, which leads back to the title.
constexpr Spot EndingSign{"ending_sign", 1060, 730};

} // namespace SampleRoad
