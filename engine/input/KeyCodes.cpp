#include "engine/input/KeyCodes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Koro
{

namespace
{

struct KeyMapping
{
    int platformKey; ///< USB HID usage id of the keyboard page, as the platform reports keys
    unsigned int key;
};

// Keys named by the position they have on a US keyboard, whatever the layout prints on them.
constexpr KeyMapping KeyMappings[] = {
    {4, KeyCode::A},
    {5, KeyCode::B},
    {6, KeyCode::C},
    {7, KeyCode::D},
    {8, KeyCode::E},
    {9, KeyCode::F},
    {10, KeyCode::G},
    {11, KeyCode::H},
    {12, KeyCode::I},
    {13, KeyCode::J},
    {14, KeyCode::K},
    {15, KeyCode::L},
    {16, KeyCode::M},
    {17, KeyCode::N},
    {18, KeyCode::O},
    {19, KeyCode::P},
    {20, KeyCode::Q},
    {21, KeyCode::R},
    {22, KeyCode::S},
    {23, KeyCode::T},
    {24, KeyCode::U},
    {25, KeyCode::V},
    {26, KeyCode::W},
    {27, KeyCode::X},
    {28, KeyCode::Y},
    {29, KeyCode::Z},
    {30, KeyCode::Digit1},
    {31, KeyCode::Digit2},
    {32, KeyCode::Digit3},
    {33, KeyCode::Digit4},
    {34, KeyCode::Digit5},
    {35, KeyCode::Digit6},
    {36, KeyCode::Digit7},
    {37, KeyCode::Digit8},
    {38, KeyCode::Digit9},
    {39, KeyCode::Digit0},
    {40, KeyCode::Return},
    {41, KeyCode::Escape},
    {42, KeyCode::Backspace},
    {43, KeyCode::Tab},
    {44, KeyCode::Space},
    {45, KeyCode::Minus},
    {46, KeyCode::Equals},
    {47, KeyCode::LeftBracket},
    {48, KeyCode::RightBracket},
    {49, KeyCode::Backslash},
    // The ISO key left of Return sits where the US backslash does and sends the same scan code.
    {50, KeyCode::Backslash},
    {51, KeyCode::Semicolon},
    {52, KeyCode::Apostrophe},
    {53, KeyCode::Grave},
    {54, KeyCode::Comma},
    {55, KeyCode::Period},
    {56, KeyCode::Slash},
    {57, KeyCode::CapsLock},
    {58, KeyCode::F1},
    {59, KeyCode::F2},
    {60, KeyCode::F3},
    {61, KeyCode::F4},
    {62, KeyCode::F5},
    {63, KeyCode::F6},
    {64, KeyCode::F7},
    {65, KeyCode::F8},
    {66, KeyCode::F9},
    {67, KeyCode::F10},
    {68, KeyCode::F11},
    {69, KeyCode::F12},
    {70, KeyCode::SysRq},
    {71, KeyCode::ScrollLock},
    {72, KeyCode::Pause},
    {73, KeyCode::Insert},
    {74, KeyCode::Home},
    {75, KeyCode::PageUp},
    {76, KeyCode::Delete},
    {77, KeyCode::End},
    {78, KeyCode::PageDown},
    {79, KeyCode::Right},
    {80, KeyCode::Left},
    {81, KeyCode::Down},
    {82, KeyCode::Up},
    {83, KeyCode::NumLock},
    {84, KeyCode::NumpadDivide},
    {85, KeyCode::NumpadMultiply},
    {86, KeyCode::NumpadMinus},
    {87, KeyCode::NumpadPlus},
    {88, KeyCode::NumpadEnter},
    {89, KeyCode::Numpad1},
    {90, KeyCode::Numpad2},
    {91, KeyCode::Numpad3},
    {92, KeyCode::Numpad4},
    {93, KeyCode::Numpad5},
    {94, KeyCode::Numpad6},
    {95, KeyCode::Numpad7},
    {96, KeyCode::Numpad8},
    {97, KeyCode::Numpad9},
    {98, KeyCode::Numpad0},
    {99, KeyCode::NumpadDecimal},
    {100, KeyCode::Oem102},
    {101, KeyCode::Apps},
    {102, KeyCode::Power},
    {103, KeyCode::NumpadEquals},
    {104, KeyCode::F13},
    {105, KeyCode::F14},
    {106, KeyCode::F15},
    {127, KeyCode::Mute},
    {128, KeyCode::VolumeUp},
    {129, KeyCode::VolumeDown},
    {133, KeyCode::NumpadComma},
    {135, KeyCode::AbntC1},
    {136, KeyCode::Kana},
    {137, KeyCode::Yen},
    {138, KeyCode::Convert},
    {139, KeyCode::NoConvert},
    {224, KeyCode::LeftControl},
    {225, KeyCode::LeftShift},
    {226, KeyCode::LeftAlt},
    {227, KeyCode::LeftWindows},
    {228, KeyCode::RightControl},
    {229, KeyCode::RightShift},
    {230, KeyCode::RightAlt},
    {231, KeyCode::RightWindows},
    // Media and browser keys lie beyond the keyboard page; the platform numbers them from 258 on.
    {258, KeyCode::NextTrack},
    {259, KeyCode::PreviousTrack},
    {260, KeyCode::MediaStop},
    {261, KeyCode::PlayPause},
    {262, KeyCode::Mute},
    {263, KeyCode::MediaSelect},
    {265, KeyCode::Mail},
    {266, KeyCode::Calculator},
    {267, KeyCode::MyComputer},
    {268, KeyCode::WebSearch},
    {269, KeyCode::WebHome},
    {270, KeyCode::WebBack},
    {271, KeyCode::WebForward},
    {272, KeyCode::WebStop},
    {273, KeyCode::WebRefresh},
    {274, KeyCode::WebFavourites},
    {282, KeyCode::Sleep},
};

/// The platform numbers its keys below this.
constexpr std::size_t PlatformKeyCount = 512;

constexpr std::array<std::uint8_t, PlatformKeyCount> buildKeyTable()
{
    std::array<std::uint8_t, PlatformKeyCount> table{};
    for (const KeyMapping& mapping : KeyMappings)
        table[static_cast<std::size_t>(mapping.platformKey)] = static_cast<std::uint8_t>(mapping.key);
    return table;
}

constexpr std::array<std::uint8_t, PlatformKeyCount> KeyTable = buildKeyTable();

/// The platform's game-pad buttons, in its order.
enum PlatformPadButton : int
{
    PlatformA,
    PlatformB,
    PlatformX,
    PlatformY,
    PlatformBack,
    PlatformGuide,
    PlatformStart,
    PlatformLeftStick,
    PlatformRightStick,
    PlatformLeftShoulder,
    PlatformRightShoulder,
    PlatformDPadUp,
    PlatformDPadDown,
    PlatformDPadLeft,
    PlatformDPadRight,
};

struct PadMapping
{
    int platformButton;
    unsigned int mask;
};

// The guide button has no mask of its own and stays untranslated.
constexpr PadMapping PadMappings[] = {
    {PlatformA, PadButton::A},
    {PlatformB, PadButton::B},
    {PlatformX, PadButton::X},
    {PlatformY, PadButton::Y},
    {PlatformBack, PadButton::Back},
    {PlatformStart, PadButton::Start},
    {PlatformLeftStick, PadButton::LeftThumb},
    {PlatformRightStick, PadButton::RightThumb},
    {PlatformLeftShoulder, PadButton::LeftShoulder},
    {PlatformRightShoulder, PadButton::RightShoulder},
    {PlatformDPadUp, PadButton::DPadUp},
    {PlatformDPadDown, PadButton::DPadDown},
    {PlatformDPadLeft, PadButton::DPadLeft},
    {PlatformDPadRight, PadButton::DPadRight},
};

} // namespace

unsigned int translateKey(int platformKey)
{
    if (platformKey < 0 || static_cast<std::size_t>(platformKey) >= PlatformKeyCount)
        return KeyCode::None;
    return KeyTable[static_cast<std::size_t>(platformKey)];
}

unsigned int translatePadButton(int platformButton)
{
    for (const PadMapping& mapping : PadMappings)
        if (mapping.platformButton == platformButton)
            return mapping.mask;
    return PadButton::None;
}

} // namespace Koro
