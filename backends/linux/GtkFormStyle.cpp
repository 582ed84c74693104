#include "backends/linux/GtkFormStyle.h"

#include <algorithm>

#include "forms/Font.h"
#include "forms/ScrollBar.h"

namespace {

// Japanese Gothic faces that stand in for a Shift-JIS form font that is not
// installed, best match first; the IPA face is the one the build installs.
const char* const GothicFallbacks[] = {
    "MS Gothic",        "IPAGothic", "IPAゴシック", "Noto Sans Mono CJK JP",
    "Noto Sans CJK JP", "VL Gothic", "TakaoGothic"};

std::string CssFamilyList(const TFont& Font) {
  auto quote = [](const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') q += '\\';
      q += c;
    }
    return q + "\"";
  };
  std::string list = quote(Font.Name);
  if (Font.Charset == SHIFTJIS_CHARSET) {
    for (const char* f : GothicFallbacks) list += ", " + quote(f);
  }
  return list + ", monospace";
}

}  // namespace

// The widgets follow the class library's metrics: a font given by its
// character height, controls drawn at exactly their designed boxes, so the
// theme's generous minimum sizes and paddings are taken away.
std::string FormCss(const TWindowControls& Controls) {
  const TFont& font = *Controls.Font;
  int32_t px = std::max(1, font.PixelHeight());
  // The platform's own face is the theme's: no family of the form's then.
  std::string family = font.UiFace ? std::string() : " font-family: " + CssFamilyList(font) + ";";
  std::string css =
      "window.pg-form, window.pg-form * {" + family + " font-size: " + std::to_string(px) + "px;";
  if (font.Bold) css += " font-weight: bold;";
  if (font.Italic) css += " font-style: italic;";
  css += " }\n";
  css += R"(
window.pg-form entry { min-height: 0; min-width: 0; padding: 0 2px; }
window.pg-form button { min-height: 0; min-width: 0; padding: 0 4px; }
window.pg-form frame > border { border-radius: 0; }
window.pg-form frame > label { margin: 0 2px 0 6px; }
window.pg-form scrollbar {
  -GtkScrollbar-has-backward-stepper: true;
  -GtkScrollbar-has-forward-stepper: true;
  padding: 0; border: 1px solid alpha(black, 0.15); background-color: #e8e8e7;
}
window.pg-form scrollbar contents trough { min-width: 0; min-height: 0; }
window.pg-form scrollbar slider { margin: 0; border-radius: 0; border: 1px solid alpha(black, 0.3);
  background-color: #f0f0f0; }
window.pg-form scrollbar button { padding: 0; border-radius: 0; border: 1px solid alpha(black, 0.2);
  background-color: #f0f0f0; color: #404040; }
window.pg-form scrollbar slider:hover, window.pg-form scrollbar button:hover { background-color: #fafafa; }
window.pg-form scrollbar button:active, window.pg-form scrollbar slider:active { background-color: #d8d8d8; }
)";
  // A bar's arrows and thumb fill its thickness, and are as long as the
  // system's arrow is wide, whatever size the bar was given.
  for (const TWindowControl& wc : Controls.InTabOrder) {
    if (wc.Control->ControlKind() != ckScrollBar) continue;
    auto* c = static_cast<const TScrollBar*>(wc.Control);
    bool horz = c->Kind == sbHorizontal;
    // min sizes are content sizes: the bar's and the part's borders come off.
    int32_t thick = std::max(1, (horz ? c->Height : c->Width) - 2 * BarBorder - 2);
    std::string len = std::to_string(ArrowLength - 2) + "px", th = std::to_string(thick) + "px";
    std::string w = horz ? len : th, h = horz ? th : len;
    css += "window.pg-form #" + c->Name + " slider, window.pg-form #" + c->Name +
           " button { min-width: " + w + "; min-height: " + h + "; }\n";
  }
  return css;
}
