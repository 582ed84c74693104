// The font a form's native controls are drawn in: the designed face where it
// is installed and can draw Latin letters, else a stand-in that can.
#pragma once

#include <string>

#include "backends/win32/PgWindows.h"
#include "forms/Font.h"

namespace pgwin {

// The form font as CreateFontIndirectW takes it. The face is the first of
// the designed face and, for a Japanese form, a list of Japanese faces that
// is installed for the form's character set and has every printable ASCII
// letter; with none of them, the system's message font in the form's size.
LOGFONTW FormLogFont(const TFont& Font);
// The form font at Dpi: its height, given for 96 DPI, scaled to it.
HFONT CreateFormFont(const TFont& Font, int Dpi = 96);

// Whether a face of that name is installed for that character set.
bool FaceInstalled(const std::wstring& Face, BYTE Charset);
// Whether the font of that LOGFONT has a glyph of its own for each character
// of Text (a face without them draws empty boxes).
bool FontHasGlyphs(const LOGFONTW& Font, const std::wstring& Text);

}  // namespace pgwin
