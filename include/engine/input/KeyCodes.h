#pragma once
/// The codes that input events carry: keys as DirectInput scan codes, game-pad buttons as XInput button masks, and
/// the translation from the platform's own codes (USB HID key usages, the platform's pad button order).
///
/// Game code compares `KeyEventArgs::getKey` with `KeyCode` and `X360ControllerEventArgs::getButton` with
/// `PadButton`. A platform code without an equivalent translates to `KeyCode::None` or `PadButton::None`.

namespace Koro
{

namespace KeyCode
{
constexpr unsigned int None = 0x00;
constexpr unsigned int Escape = 0x01;
constexpr unsigned int Digit1 = 0x02;
constexpr unsigned int Digit2 = 0x03;
constexpr unsigned int Digit3 = 0x04;
constexpr unsigned int Digit4 = 0x05;
constexpr unsigned int Digit5 = 0x06;
constexpr unsigned int Digit6 = 0x07;
constexpr unsigned int Digit7 = 0x08;
constexpr unsigned int Digit8 = 0x09;
constexpr unsigned int Digit9 = 0x0A;
constexpr unsigned int Digit0 = 0x0B;
constexpr unsigned int Minus = 0x0C;
constexpr unsigned int Equals = 0x0D;
constexpr unsigned int Backspace = 0x0E;
constexpr unsigned int Tab = 0x0F;
constexpr unsigned int Q = 0x10;
constexpr unsigned int W = 0x11;
constexpr unsigned int E = 0x12;
constexpr unsigned int R = 0x13;
constexpr unsigned int T = 0x14;
constexpr unsigned int Y = 0x15;
constexpr unsigned int U = 0x16;
constexpr unsigned int I = 0x17;
constexpr unsigned int O = 0x18;
constexpr unsigned int P = 0x19;
constexpr unsigned int LeftBracket = 0x1A;
constexpr unsigned int RightBracket = 0x1B;
constexpr unsigned int Return = 0x1C;
constexpr unsigned int LeftControl = 0x1D;
constexpr unsigned int A = 0x1E;
constexpr unsigned int S = 0x1F;
constexpr unsigned int D = 0x20;
constexpr unsigned int F = 0x21;
constexpr unsigned int G = 0x22;
constexpr unsigned int H = 0x23;
constexpr unsigned int J = 0x24;
constexpr unsigned int K = 0x25;
constexpr unsigned int L = 0x26;
constexpr unsigned int Semicolon = 0x27;
constexpr unsigned int Apostrophe = 0x28;
constexpr unsigned int Grave = 0x29;
constexpr unsigned int LeftShift = 0x2A;
constexpr unsigned int Backslash = 0x2B;
constexpr unsigned int Z = 0x2C;
constexpr unsigned int X = 0x2D;
constexpr unsigned int C = 0x2E;
constexpr unsigned int V = 0x2F;
constexpr unsigned int B = 0x30;
constexpr unsigned int N = 0x31;
constexpr unsigned int M = 0x32;
constexpr unsigned int Comma = 0x33;
constexpr unsigned int Period = 0x34;
constexpr unsigned int Slash = 0x35;
constexpr unsigned int RightShift = 0x36;
constexpr unsigned int NumpadMultiply = 0x37;
constexpr unsigned int LeftAlt = 0x38;
constexpr unsigned int Space = 0x39;
constexpr unsigned int CapsLock = 0x3A;
constexpr unsigned int F1 = 0x3B;
constexpr unsigned int F2 = 0x3C;
constexpr unsigned int F3 = 0x3D;
constexpr unsigned int F4 = 0x3E;
constexpr unsigned int F5 = 0x3F;
constexpr unsigned int F6 = 0x40;
constexpr unsigned int F7 = 0x41;
constexpr unsigned int F8 = 0x42;
constexpr unsigned int F9 = 0x43;
constexpr unsigned int F10 = 0x44;
constexpr unsigned int NumLock = 0x45;
constexpr unsigned int ScrollLock = 0x46;
constexpr unsigned int Numpad7 = 0x47;
constexpr unsigned int Numpad8 = 0x48;
constexpr unsigned int Numpad9 = 0x49;
constexpr unsigned int NumpadMinus = 0x4A;
constexpr unsigned int Numpad4 = 0x4B;
constexpr unsigned int Numpad5 = 0x4C;
constexpr unsigned int Numpad6 = 0x4D;
constexpr unsigned int NumpadPlus = 0x4E;
constexpr unsigned int Numpad1 = 0x4F;
constexpr unsigned int Numpad2 = 0x50;
constexpr unsigned int Numpad3 = 0x51;
constexpr unsigned int Numpad0 = 0x52;
constexpr unsigned int NumpadDecimal = 0x53;
/// The extra key beside the left shift of international keyboards.
constexpr unsigned int Oem102 = 0x56;
constexpr unsigned int F11 = 0x57;
constexpr unsigned int F12 = 0x58;
constexpr unsigned int F13 = 0x64;
constexpr unsigned int F14 = 0x65;
constexpr unsigned int F15 = 0x66;
constexpr unsigned int Kana = 0x70;
/// The "/?" key of Brazilian keyboards, also the Japanese "Ro" key.
constexpr unsigned int AbntC1 = 0x73;
constexpr unsigned int Convert = 0x79;
constexpr unsigned int NoConvert = 0x7B;
constexpr unsigned int Yen = 0x7D;
constexpr unsigned int NumpadEquals = 0x8D;
constexpr unsigned int PreviousTrack = 0x90;
constexpr unsigned int NextTrack = 0x99;
constexpr unsigned int NumpadEnter = 0x9C;
constexpr unsigned int RightControl = 0x9D;
constexpr unsigned int Mute = 0xA0;
constexpr unsigned int Calculator = 0xA1;
constexpr unsigned int PlayPause = 0xA2;
constexpr unsigned int MediaStop = 0xA4;
constexpr unsigned int VolumeDown = 0xAE;
constexpr unsigned int VolumeUp = 0xB0;
constexpr unsigned int WebHome = 0xB2;
constexpr unsigned int NumpadComma = 0xB3;
constexpr unsigned int NumpadDivide = 0xB5;
constexpr unsigned int SysRq = 0xB7;
constexpr unsigned int RightAlt = 0xB8;
constexpr unsigned int Pause = 0xC5;
constexpr unsigned int Home = 0xC7;
constexpr unsigned int Up = 0xC8;
constexpr unsigned int PageUp = 0xC9;
constexpr unsigned int Left = 0xCB;
constexpr unsigned int Right = 0xCD;
constexpr unsigned int End = 0xCF;
constexpr unsigned int Down = 0xD0;
constexpr unsigned int PageDown = 0xD1;
constexpr unsigned int Insert = 0xD2;
constexpr unsigned int Delete = 0xD3;
constexpr unsigned int LeftWindows = 0xDB;
constexpr unsigned int RightWindows = 0xDC;
constexpr unsigned int Apps = 0xDD;
constexpr unsigned int Power = 0xDE;
constexpr unsigned int Sleep = 0xDF;
constexpr unsigned int WebSearch = 0xE5;
constexpr unsigned int WebFavourites = 0xE6;
constexpr unsigned int WebRefresh = 0xE7;
constexpr unsigned int WebStop = 0xE8;
constexpr unsigned int WebForward = 0xE9;
constexpr unsigned int WebBack = 0xEA;
constexpr unsigned int MyComputer = 0xEB;
constexpr unsigned int Mail = 0xEC;
constexpr unsigned int MediaSelect = 0xED;
/// One more than the largest code, so that a table indexed by key code can hold every key.
constexpr unsigned int Count = 0x100;
} // namespace KeyCode

namespace PadButton
{
constexpr unsigned int None = 0x0000;
constexpr unsigned int DPadUp = 0x0001;
constexpr unsigned int DPadDown = 0x0002;
constexpr unsigned int DPadLeft = 0x0004;
constexpr unsigned int DPadRight = 0x0008;
constexpr unsigned int Start = 0x0010;
constexpr unsigned int Back = 0x0020;
constexpr unsigned int LeftThumb = 0x0040;
constexpr unsigned int RightThumb = 0x0080;
constexpr unsigned int LeftShoulder = 0x0100;
constexpr unsigned int RightShoulder = 0x0200;
constexpr unsigned int A = 0x1000;
constexpr unsigned int B = 0x2000;
constexpr unsigned int X = 0x4000;
constexpr unsigned int Y = 0x8000;
} // namespace PadButton

/// The `KeyCode` of a key as the platform reports it; `KeyCode::None` for a key that has none.
unsigned int translateKey(int platformKey);
/// The `PadButton` mask of a game-pad button as the platform reports it; `PadButton::None` for one that has none.
unsigned int translatePadButton(int platformButton);

} // namespace Koro
