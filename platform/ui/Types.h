#pragma once
// Plain value types shared by the controls: events, colours, fonts, cursors,
// alignment and the message box flags.

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>

using TNotifyEvent = std::function<void(TObject* sender)>;

// 0x00BBGGRR; values with the top byte 0xFF are system colours (index in the low byte).
using TColor = uint32_t;
constexpr TColor RGB(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }
constexpr TColor SysColor(int index) { return 0xFF000000u | TColor(index); }
constexpr TColor clBtnFace = SysColor(15);
constexpr TColor clWindow = SysColor(5);
constexpr TColor clWindowText = SysColor(8);
constexpr TColor clMenuBar = SysColor(30);
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clNone = 0x1FFFFFFFu;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr int GB2312_CHARSET = 134;

struct TFont {
    int Charset = 1;
    TColor Color = clWindowText;
    int Height = -12;          // negative: character height in pixels
    std::string Name = "宋体";
    uint8_t Style = 0;         // TFontStyle bits
};

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A rectangle in the coordinates of a parent's client area; Right and Bottom are exclusive.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Message box flags and answers.
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNO = 0x04;
constexpr int MB_TYPEMASK = 0x0F;
constexpr int MB_ICONMASK = 0xF0;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON1 = 0x000; // the first button is the default (Enter)
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFMASK = 0xF00;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Keyboard shortcut: a key code with modifier bits, e.g. ShortCut('A', ssCtrl).
using TShortCut = uint32_t;
constexpr uint32_t ssShift = 0x2000, ssCtrl = 0x4000, ssAlt = 0x8000;
constexpr TShortCut ShortCut(char key, uint32_t modifiers) { return TShortCut(key) | modifiers; }
// Key codes of keys that are no letter or digit.
constexpr char VK_INSERT = 0x2D;
