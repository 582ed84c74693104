// The font a form's native controls are drawn in: the designed face where it
// is installed and can draw Latin letters, else a stand-in that can; and
// whether the system has a face for a text at all.
#pragma once

#include <string>

#include "backends/win32/PgWindows.h"
#include "forms/Font.h"

namespace pgwin {

// The form font as CreateFontIndirectW takes it. The face is the first of
// the designed face and, for a Japanese form, a list of Japanese faces that
// is installed for the form's character set and has every printable ASCII
// letter; with none of them, the system's message font in the form's size.
// A form in the platform's own face (UiFace) takes the message font's face
// in the form's size, or, where that draws no Latin letters, the same face
// for any character set or a Western system's interface face.
LOGFONTW FormLogFont(const TFont& Font);
// The form font at Dpi: its height, given for 96 DPI, scaled to it.
HFONT CreateFormFont(const TFont& Font, int Dpi = 96);

// Whether the system's message font (which draws the title bars and the
// message boxes) or one of the Japanese faces above has a glyph for every
// character of Text, blanks aside.
bool SomeFaceDraws(const std::wstring& Text);

// Whether a face of that name is installed for that character set.
bool FaceInstalled(const std::wstring& Face, BYTE Charset);
// Whether the font of that LOGFONT has a glyph of its own for each character
// of Text (a face without them draws empty boxes).
bool FontHasGlyphs(const LOGFONTW& Font, const std::wstring& Text);

}  // namespace pgwin
