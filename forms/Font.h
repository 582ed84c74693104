// A form's font as its description stores it; every control inherits it.
#pragma once

#include <cstdint>
#include <string>

#include "forms/Json.h"

constexpr int32_t DEFAULT_CHARSET = 1;
constexpr int32_t SHIFTJIS_CHARSET = 128;

struct TFont {
  std::string Name = "MS Sans Serif";
  int32_t Charset = DEFAULT_CHARSET;
  // Negative: the character height in pixels (the em, without internal
  // leading); positive: the cell height.
  int32_t Height = -11;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  // Drawn in the platform's own face for dialogs and boxes (Windows'
  // message font, the desktop's interface face) in place of Name and
  // Charset, at the same height: for texts of another language than the
  // one the designed face is for. Set by the program, never stored.
  bool UiFace = false;

  // Font.Name, Font.Charset (a number or DEFAULT_CHARSET, SHIFTJIS_CHARSET),
  // Font.Height, Font.Style (an array of fsBold, fsItalic, fsUnderline,
  // fsStrikeOut); Name is the part after "Font.". False when unknown or bad.
  bool SetProperty(const std::string& Name, const TJsonValue& Value);
  // The em height in pixels.
  int32_t PixelHeight() const { return Height < 0 ? -Height : (Height * 4 + 2) / 5; }
};
