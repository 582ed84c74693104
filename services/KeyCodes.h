// Key codes as the core speaks them: the Windows virtual-key codes, which the
// keyboard layouts of the game input and the key events of windows use on
// every platform. Letters and digits are their upper-case ASCII codes ('A',
// '0'); a backend maps its own keys onto these.
#pragma once

#include <cstdint>

constexpr uint16_t vkBack = 0x08, vkTab = 0x09, vkReturn = 0x0D;
constexpr uint16_t vkShift = 0x10, vkControl = 0x11, vkMenu = 0x12, vkPause = 0x13,
                   vkCapital = 0x14, vkEscape = 0x1B, vkSpace = 0x20;
constexpr uint16_t vkPrior = 0x21, vkNext = 0x22, vkEnd = 0x23, vkHome = 0x24;
constexpr uint16_t vkLeft = 0x25, vkUp = 0x26, vkRight = 0x27, vkDown = 0x28;
constexpr uint16_t vkInsert = 0x2D, vkDelete = 0x2E;
constexpr uint16_t vkLWin = 0x5B, vkRWin = 0x5C, vkApps = 0x5D;
// The keypad digits 0 to 9 follow one another from here.
constexpr uint16_t vkNumpad0 = 0x60, vkNumpad1 = 0x61, vkNumpad2 = 0x62, vkNumpad4 = 0x64,
                   vkNumpad6 = 0x66, vkNumpad8 = 0x68, vkNumpad9 = 0x69;
constexpr uint16_t vkMultiply = 0x6A, vkAdd = 0x6B, vkSubtract = 0x6D, vkDecimal = 0x6E,
                   vkDivide = 0x6F;
// F1 to F24 follow one another from here.
constexpr uint16_t vkF1 = 0x70, vkF12 = 0x7B, vkF24 = 0x87;
constexpr uint16_t vkNumLock = 0x90, vkScroll = 0x91;
constexpr uint16_t vkLShift = 0xA0, vkRShift = 0xA1, vkLControl = 0xA2, vkRControl = 0xA3;
// Punctuation keys of a US layout, by their place.
constexpr uint16_t vkOem1 = 0xBA, vkOemPlus = 0xBB, vkOemComma = 0xBC, vkOemMinus = 0xBD,
                   vkOemPeriod = 0xBE, vkOem2 = 0xBF, vkOem3 = 0xC0, vkOem4 = 0xDB, vkOem5 = 0xDC,
                   vkOem6 = 0xDD, vkOem7 = 0xDE;
