#include "backends/win32/Win32Fonts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32Text.h"

namespace pgwin {

namespace {

// Stand-ins for a Japanese form font, fixed-pitch Gothic faces first, as the
// designed one is, then proportional ones. After the system's own come the
// faces that Linux systems offer, which a Wine prefix sees as installed.
const wchar_t* const JapaneseFaces[] = {L"MS Gothic",    L"IPAGothic",  L"Noto Sans Mono CJK JP",
                                        L"MS UI Gothic", L"Meiryo",     L"Yu Gothic UI",
                                        L"MS PGothic",   L"IPAPGothic", L"Noto Sans CJK JP",
                                        L"VL Gothic",    L"TakaoGothic"};

// The interface faces of Western systems, the newest first.
const wchar_t* const WesternFaces[] = {L"Segoe UI", L"Tahoma", L"Microsoft Sans Serif", L"Arial"};

// Latin letters, digits and signs: a Japanese face has them all; the faces
// that stand in for a missing one on a Western system may have none.
std::wstring PrintableAscii() {
  std::wstring s;
  for (wchar_t c = 0x21; c < 0x7F; ++c) s += c;
  return s;
}

void SetFace(LOGFONTW& Lf, const std::wstring& Face) {
  std::fill(std::begin(Lf.lfFaceName), std::end(Lf.lfFaceName), L'\0');
  std::copy_n(Face.begin(), std::min<size_t>(Face.size(), LF_FACESIZE - 1), Lf.lfFaceName);
}

int CALLBACK CountFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM Found) {
  *reinterpret_cast<bool*>(Found) = true;
  return 0;  // one is enough
}

// The face of the system's message boxes and dialogs.
std::wstring SystemDialogFace(BYTE& Charset) {
  NONCLIENTMETRICSW m{};
  m.cbSize = sizeof m;
  LOGFONTW lf{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0)) {
    lf = m.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  }
  Charset = lf.lfCharSet;
  return lf.lfFaceName;
}

}  // namespace

bool FaceInstalled(const std::wstring& Face, BYTE Charset) {
  if (Face.empty() || Face.size() >= LF_FACESIZE) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  LOGFONTW lf{};
  lf.lfCharSet = Charset;
  SetFace(lf, Face);
  bool found = false;
  EnumFontFamiliesExW(dc, &lf, CountFace, reinterpret_cast<LPARAM>(&found), 0);
  DeleteDC(dc);
  return found;
}

bool FontHasGlyphs(const LOGFONTW& Font, const std::wstring& Text) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HFONT font = CreateFontIndirectW(&Font);
  bool all = false;
  if (font) {
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<WORD> glyphs(Text.size());
    const DWORD n = GetGlyphIndicesW(dc, Text.c_str(), static_cast<int>(Text.size()), glyphs.data(),
                                     GGI_MARK_NONEXISTING_GLYPHS);
    all = n == Text.size() &&
          std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF; });
    SelectObject(dc, old);
    DeleteObject(font);
  }
  DeleteDC(dc);
  return all;
}

// A negative height is the character height, a positive one the cell
// height: LOGFONT's own rule.
LOGFONTW FormLogFont(const TFont& f) {
  LOGFONTW lf{};
  lf.lfHeight = f.Height;
  lf.lfWeight = f.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.Italic;
  lf.lfUnderline = f.Underline;
  lf.lfStrikeOut = f.StrikeOut;
  lf.lfCharSet = static_cast<BYTE>(f.Charset);
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring latin = PrintableAscii();
  if (f.UiFace) {
    // The message font as the system gives it; then its face for any
    // character set, and the faces of Western systems, for a system whose
    // message font is bound to a character set without Latin letters (a
    // Japanese Wine prefix in a Western locale draws it in a face that
    // has none).
    BYTE charset = DEFAULT_CHARSET;
    const std::wstring face = SystemDialogFace(charset);
    std::vector<std::pair<std::wstring, BYTE>> faces{{face, charset}, {face, DEFAULT_CHARSET}};
    for (const wchar_t* w : WesternFaces) faces.emplace_back(w, DEFAULT_CHARSET);
    for (const auto& [name, set] : faces) {
      SetFace(lf, name);
      lf.lfCharSet = set;
      if (FontHasGlyphs(lf, latin)) return lf;
    }
    SetFace(lf, face);
    lf.lfCharSet = charset;
    return lf;
  }
  // Windows draws a missing face in whatever face has the character set,
  // which on a Western system can be one without a single Latin letter:
  // then OK and Cancel show as rows of empty boxes.
  std::vector<std::wstring> faces{Widen(f.Name)};
  if (f.Charset == SHIFTJIS_CHARSET)
    faces.insert(faces.end(), std::begin(JapaneseFaces), std::end(JapaneseFaces));
  for (const std::wstring& face : faces) {
    if (!FaceInstalled(face, lf.lfCharSet)) continue;
    SetFace(lf, face);
    if (FontHasGlyphs(lf, latin)) return lf;
  }
  BYTE charset = DEFAULT_CHARSET;
  SetFace(lf, SystemDialogFace(charset));
  lf.lfCharSet = charset;
  return lf;
}

bool SomeFaceDraws(const std::wstring& Text) {
  std::wstring chars;
  for (wchar_t c : Text)
    if (c > 0x20 && c != 0x7F) chars += c;
  LOGFONTW lf{};
  lf.lfHeight = -15;
  BYTE charset = DEFAULT_CHARSET;
  SetFace(lf, SystemDialogFace(charset));
  lf.lfCharSet = charset;
  if (FontHasGlyphs(lf, chars)) return true;
  lf.lfCharSet = DEFAULT_CHARSET;
  for (const wchar_t* face : JapaneseFaces) {
    if (!FaceInstalled(face, DEFAULT_CHARSET)) continue;
    SetFace(lf, face);
    if (FontHasGlyphs(lf, chars)) return true;
  }
  return false;
}

HFONT CreateFormFont(const TFont& Font, int Dpi) {
  LOGFONTW lf = FormLogFont(Font);
  lf.lfHeight = AtDpi(lf.lfHeight, Dpi);
  return CreateFontIndirectW(&lf);
}

}  // namespace pgwin
