/*
 * Reads a font's stored properties, whose names arrive from TForm without their "Font." prefix.
 * UiFace has no name here, so a description cannot set it.
 */
#include "forms/Font.h"

#include "forms/Component.h"

bool TFont::SetProperty(const std::string& Name, const TJsonValue& Value) {
  if (Name == "Name") return PropString(Value, this->Name);
  if (Name == "Height") return PropInt(Value, Height);
  if (Name == "Charset") {
    if (Value.Kind == TJsonValue::jkString) {
      if (Value.String == "DEFAULT_CHARSET")
        Charset = DEFAULT_CHARSET;
      else if (Value.String == "SHIFTJIS_CHARSET")
        Charset = SHIFTJIS_CHARSET;
      else
        return false;
      return true;
    }
    return PropInt(Value, Charset) && Charset >= 0 && Charset <= 255;
  }
  if (Name == "Style") {
    if (Value.Kind != TJsonValue::jkArray) return false;
    // Collected in locals first, so that an unknown style late in the array leaves the font's
    // styles as they were.
    bool b = false, i = false, u = false, s = false;
    for (const TJsonValue& v : Value.Items) {
      if (v.Kind != TJsonValue::jkString) return false;
      if (v.String == "fsBold")
        b = true;
      else if (v.String == "fsItalic")
        i = true;
      else if (v.String == "fsUnderline")
        u = true;
      else if (v.String == "fsStrikeOut")
        s = true;
      else
        return false;
    }
    // The array replaces the whole style: an array with just fsBold turns the other three off, and
    // an empty one clears all four.
    Bold = b, Italic = i, Underline = u, StrikeOut = s;
    return true;
  }
  return false;
}
