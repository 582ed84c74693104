// Model <-> widget binding for the settings dialog's native controls.
#include "backends/win32/Win32Controls.h"

#include <algorithm>
#include <functional>
#include <string>

#include "backends/win32/Win32Dpi.h"
#include "backends/win32/Win32Text.h"
#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/ScrollBar.h"

namespace pgwin {

namespace {

constexpr int FirstId = 100;  // clear of IDOK/IDCANCEL, which Enter and Escape send

std::wstring WindowText(HWND w) {
  int n = GetWindowTextLengthW(w);
  std::wstring s(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(w, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

}  // namespace

TWin32ControlHost::~TWin32ControlHost() {
  for (TItem& it : FItems) it.Model->OnViewUpdate = nullptr;
}

void TWin32ControlHost::Create(HWND Form, const std::vector<TWindowControl>& Controls, HFONT Font,
                               int Dpi) {
  std::vector<TWindowControl> ordered = Controls;
  // Group boxes go last: children are linked below their older siblings, so
  // the boxes end at the bottom and, clipped by their siblings, never paint
  // over the controls they frame. Tab order among the rest is kept.
  std::stable_partition(ordered.begin(), ordered.end(), [](const TWindowControl& wc) {
    return wc.Control->ControlKind() != ckGroupBox;
  });
  HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Form, GWLP_HINSTANCE));
  int id = FirstId;
  for (const TWindowControl& wc : ordered) {
    TControl* c = wc.Control;
    const wchar_t* cls = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD ex = 0;
    std::wstring text = Widen(c->Caption());
    switch (c->ControlKind()) {
      case ckButton:
        style |=
            WS_TABSTOP | (static_cast<TButton*>(c)->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      case ckGroupBox:
        style |= BS_GROUPBOX | WS_CLIPSIBLINGS;
        break;
      case ckEdit:
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
        ex = WS_EX_CLIENTEDGE;
        text = Widen(static_cast<TEdit*>(c)->Text());
        break;
      case ckScrollBar:
        cls = L"SCROLLBAR";
        style |=
            WS_TABSTOP | (static_cast<TScrollBar*>(c)->Kind == sbHorizontal ? SBS_HORZ : SBS_VERT);
        text.clear();
        break;
      case ckOther:
        continue;
    }
    if (!c->TabStop) style &= ~static_cast<DWORD>(WS_TABSTOP);
    // Edges scaled, not sizes: neighbours that meet in the design meet at
    // every DPI.
    const int left = AtDpi(wc.Left, Dpi), top = AtDpi(wc.Top, Dpi);
    const int width = AtDpi(wc.Left + c->Width, Dpi) - left;
    const int height = AtDpi(wc.Top + c->Height, Dpi) - top;
    HWND w = CreateWindowExW(ex, cls, text.c_str(), style, left, top, width, height, Form,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), inst, nullptr);
    if (!w) continue;
    if (Font) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    FItems.push_back({c, w});
  }
  for (size_t i = 0; i < FItems.size(); ++i) {
    ShowModel(FItems[i]);
    FItems[i].Model->OnViewUpdate = [this, i] { ShowModel(FItems[i]); };
  }
}

TWin32ControlHost::TItem* TWin32ControlHost::Find(HWND Wnd) {
  for (TItem& it : FItems)
    if (it.Wnd == Wnd) return &it;
  return nullptr;
}

HWND TWin32ControlHost::WidgetOf(const TControl* Model) const {
  for (const TItem& it : FItems)
    if (it.Model == Model) return it.Wnd;
  return nullptr;
}

HWND TWin32ControlHost::FirstTabStop() const {
  for (const TItem& it : FItems)
    if (GetWindowLongW(it.Wnd, GWL_STYLE) & WS_TABSTOP) return it.Wnd;
  return nullptr;
}

void TWin32ControlHost::ShowModel(TItem& Item) {
  bool was = FShowing;
  FShowing = true;
  const TControlKind kind = Item.Model->ControlKind();
  if (kind == ckScrollBar) {
    auto* s = static_cast<TScrollBar*>(Item.Model);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    si.nMin = s->Min();
    si.nMax = s->Max();
    si.nPage = static_cast<UINT>(s->PageSize);
    si.nPos = s->Position();
    SetScrollInfo(Item.Wnd, SB_CTL, &si, TRUE);
  } else {
    // Writing an equal text would still notify and move the caret to the
    // start, under the user's fingers; only a different text is written.
    const std::string& model =
        kind == ckEdit ? static_cast<TEdit*>(Item.Model)->Text() : Item.Model->Caption();
    std::wstring want = Widen(model);
    if (WindowText(Item.Wnd) != want) {
      SetWindowTextW(Item.Wnd, want.c_str());
      if (kind == ckEdit) SendMessageW(Item.Wnd, EM_SETSEL, want.size(), want.size());
    }
  }
  FShowing = was;
}

bool TWin32ControlHost::HandleMessage(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_COMMAND && LParam == 0 && (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL)) {
    // Enter and Escape, as the dialog manager reports them: they press the
    // button marked for them, if the form marks one.
    for (TItem& it : FItems) {
      if (it.Model->ControlKind() != ckButton) continue;
      auto* b = static_cast<TButton*>(it.Model);
      if (LOWORD(WParam) == IDOK ? b->Default : b->Cancel) {
        b->Click();
        return true;
      }
    }
    return false;
  }
  if (Msg == WM_COMMAND) {
    TItem* it = Find(reinterpret_cast<HWND>(LParam));
    if (!it) return false;
    WORD code = HIWORD(WParam);
    if (it->Model->ControlKind() == ckEdit && code == EN_CHANGE && !FShowing)
      static_cast<TEdit*>(it->Model)->SetText(Narrow(WindowText(it->Wnd)));
    else if (it->Model->ControlKind() == ckButton && code == BN_CLICKED)
      static_cast<TButton*>(it->Model)->Click();
    return true;
  }
  if (Msg == WM_HSCROLL || Msg == WM_VSCROLL) {
    TItem* it = Find(reinterpret_cast<HWND>(LParam));
    if (!it) return false;
    if (it->Model->ControlKind() != ckScrollBar) return true;
    auto* s = static_cast<TScrollBar*>(it->Model);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(it->Wnd, SB_CTL, &si);
    switch (LOWORD(WParam)) {
      case SB_LINELEFT:
        s->Scroll(scLineUp);
        break;
      case SB_LINERIGHT:
        s->Scroll(scLineDown);
        break;
      case SB_PAGELEFT:
        s->Scroll(scPageUp);
        break;
      case SB_PAGERIGHT:
        s->Scroll(scPageDown);
        break;
      case SB_THUMBTRACK:
        s->Scroll(scTrack, si.nTrackPos);
        break;
      case SB_THUMBPOSITION:
        s->Scroll(scPosition, si.nTrackPos);
        break;
      case SB_LEFT:
        s->Scroll(scTop);
        break;
      case SB_RIGHT:
        s->Scroll(scBottom);
        break;
      default:
        break;
    }
    // The native bar never moves its own thumb; show where the model stands,
    // also when the model refused the move.
    ShowModel(*it);
    return true;
  }
  return false;
}

}  // namespace pgwin
