/*
 * Turns a form description into a live window and stands between that window and the program's
 * handlers. Open parses the text, loads properties, events and components into the form, and then
 * creates the native window from the resulting fields. After that, calls such as Present go down
 * to FWindow, and the window's reports come back through the Window methods to the bound events.
 * The calls to the window do nothing while there is none, and a report without a handler is
 * dropped.
 */
#include "forms/Form.h"

#include <array>
#include <utility>

#include "forms/Control.h"

namespace {

// The index of the matching name becomes the enum value, so Names must list the names in the
// enum's own order, starting at 0: "bsDialog" is at index 3, which is bsDialog. The match is
// case-sensitive.
template <typename T, size_t N>
bool PropEnum(const TJsonValue& Value, const std::array<const char*, N>& Names, T& Out) {
  if (Value.Kind != TJsonValue::jkString) return false;
  for (size_t i = 0; i < N; ++i) {
    if (Value.String == Names[i]) {
      Out = static_cast<T>(i);
      return true;
    }
  }
  return false;
}

bool PropColor(const TJsonValue& Value, uint32_t& Out) {
  if (Value.Kind == TJsonValue::jkNumber) {
    // The range is tested before the casts. The full unsigned range is needed for system colours:
    // clBtnFace is 2147483663, too large for PropInt. A fraction such as 255.5 fails the
    // comparison with its cast value.
    if (Value.Number < 0 || Value.Number > 0xFFFFFFFFu ||
        Value.Number != static_cast<uint32_t>(Value.Number))
      return false;
    Out = static_cast<uint32_t>(Value.Number);
    return true;
  }
  if (Value.Kind != TJsonValue::jkString) return false;
  static const std::pair<const char*, uint32_t> names[] = {
      {"clBlack", clBlack}, {"clWhite", clWhite}, {"clRed", clRed},
      {"clLime", clLime},   {"clBlue", clBlue},   {"clBtnFace", clBtnFace}};
  for (const auto& [n, c] : names) {
    if (Value.String == n) {
      Out = c;
      return true;
    }
  }
  return false;
}

// Binds only when Handler holds exactly the type of Event; otherwise Event keeps what it had.
template <typename E>
bool Bind(const TMethod& Handler, E& Event) {
  const E* h = std::get_if<E>(&Handler);
  if (!h) return false;
  Event = *h;
  return true;
}

}  // namespace

bool TForm::SetProperty(const std::string& Name, const TJsonValue& Value) {
  static const std::array<const char*, 6> borders = {"bsNone",   "bsSingle",     "bsSizeable",
                                                     "bsDialog", "bsToolWindow", "bsSizeToolWin"};
  static const std::array<const char*, 4> styles = {"fsNormal", "fsMDIChild", "fsMDIForm",
                                                    "fsStayOnTop"};
  // A borderless form's client area is the whole window, so the design-time
  // client size and the window size are one and the same here.
  if (Name == "Caption") return PropString(Value, Caption);
  if (Name == "BorderStyle") return PropEnum(Value, borders, BorderStyle);
  if (Name == "FormStyle") return PropEnum(Value, styles, FormStyle);
  if (Name == "Color") return PropColor(Value, Color);
  if (Name == "Cursor") return PropString(Value, Cursor);
  // Drops the five characters of the prefix: "Font.Height" reaches the font as "Height".
  if (Name.starts_with("Font.")) return Font.SetProperty(Name.substr(5), Value);
  if (Name == "Left") return PropInt(Value, Left);
  if (Name == "Top") return PropInt(Value, Top);
  if (Name == "Width" || Name == "ClientWidth") return PropInt(Value, Width);
  if (Name == "Height" || Name == "ClientHeight") return PropInt(Value, Height);
  return TComponent::SetProperty(Name, Value);
}

bool TForm::SetEvent(const std::string& Name, const TMethod& Handler) {
  if (Name == "OnCreate") return Bind(Handler, OnCreate);
  if (Name == "OnActivate") return Bind(Handler, OnActivate);
  if (Name == "OnPaint") return Bind(Handler, OnPaint);
  if (Name == "OnClick") return Bind(Handler, OnClick);
  if (Name == "OnDestroy") return Bind(Handler, OnDestroy);
  if (Name == "OnMouseMove") return Bind(Handler, OnMouseMove);
  if (Name == "OnKeyDown") return Bind(Handler, OnKeyDown);
  if (Name == "OnClose") return Bind(Handler, OnClose);
  return TComponent::SetEvent(Name, Handler);
}

bool TForm::Open(std::string_view Description, const TClassTable& Classes, std::string& Error) {
  // The whole text is parsed before the form is touched, so a malformed description changes none
  // of its fields.
  TComponentDesc desc;
  if (!ParseFormDescription(Description, desc, Error)) return false;
  if (!LoadComponentTree(*this, desc, Classes, Methods, Error)) return false;
  TWindowStyle style;
  style.Caption = Caption;
  style.Borderless = BorderStyle == bsNone;
  // The flags can overlap: bsSizeToolWin sets both Sizeable and DialogFrame, while bsSingle sets
  // neither of them, nor Borderless.
  style.Sizeable = BorderStyle == bsSizeable || BorderStyle == bsSizeToolWin;
  style.DialogFrame =
      BorderStyle == bsDialog || BorderStyle == bsToolWindow || BorderStyle == bsSizeToolWin;
  style.StayOnTop = FormStyle == fsStayOnTop;
  style.Color = Color;
  style.Left = Left;
  style.Top = Top;
  style.ClientWidth = Width;
  style.ClientHeight = Height;
  FWindow = Services().Application->CreateFormWindow(style, *this);
  // Runs last, so that the handler finds the components loaded and can already use the window.
  if (OnCreate) OnCreate(this);
  return true;
}

// The fields are kept even without a window; Open takes the window's first bounds from them.
void TForm::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  if (FWindow) FWindow->SetBounds(Left, Top, Width, Height);
}

void TForm::Present(const TBitmap& Bitmap) {
  if (FWindow) FWindow->Present(Bitmap);
}

void TForm::PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects) {
  if (FWindow) FWindow->PresentRects(Bitmap, Rects);
}

void TForm::PresentCopy(const TBitmap& Source, TBitmap& Lent) {
  if (FWindow) FWindow->PresentCopy(Source, Lent);
}

void TForm::Close() {
  if (FWindow) FWindow->Close();
}

void TForm::WindowActivate() {
  if (OnActivate) OnActivate(this);
}
void TForm::WindowPaint() {
  if (OnPaint) OnPaint(this);
}
void TForm::WindowMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
// Key is passed on by reference, so a change the handler makes to it reaches the caller.
void TForm::WindowKeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TForm::WindowClick() {
  if (OnClick) OnClick(this);
}
// Without a handler, Action keeps the value the caller gave it.
void TForm::WindowClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
// The result points at this form's own font and controls, so it must not be used after the form or
// one of those controls is gone.
TWindowControls TForm::WindowControls() const {
  return {&Font, ControlsInTabOrder(*this)};
}
