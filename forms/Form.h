// The form base: a top-level window built from a form description, with the
// stored properties and events the program's windows use. The platform's
// native window behind it is made when the form is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "forms/Component.h"
#include "forms/Events.h"
#include "forms/Font.h"
#include "forms/FormLoader.h"
#include "graphics/Graphics.h"
#include "services/Services.h"

enum TFormBorderStyle : uint8_t {
  bsNone,
  bsSingle,
  bsSizeable,
  bsDialog,
  bsToolWindow,
  bsSizeToolWin
};
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

// A system colour: 0x80000000 and the system colour index.
constexpr TColor clBtnFace = 0x8000000F;

class TForm : public TComponent, public TWindowEvents {
 public:
  explicit TForm(TComponent* Owner) : TComponent(Owner) {}
  std::string ClassName() const override { return "TForm"; }

  // Stored properties.
  std::string Caption;
  TFormBorderStyle BorderStyle = bsSizeable;
  TFormStyle FormStyle = fsNormal;
  uint32_t Color = clBtnFace;
  std::string Cursor = "crDefault";
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  TFont Font;  // "Font.Name", "Font.Height", ... in descriptions

  // Events.
  TNotifyEvent OnCreate, OnActivate, OnPaint, OnClick, OnDestroy;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  TCloseEvent OnClose;

  bool SetProperty(const std::string& Name, const TJsonValue& Value) override;
  bool SetEvent(const std::string& Name, const TMethod& Handler) override;

  // Loads the form description, makes the native window (hidden) through the
  // installed application service and runs OnCreate. Classes are the
  // component classes the description may use. False, with Error, when the
  // description does not load; nothing is made then.
  bool Open(std::string_view Description, const TClassTable& Classes, std::string& Error);

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  // Draws Bitmap onto the window at (0, 0): all of it, or only the Rects.
  void Present(const TBitmap& Bitmap);
  void PresentRects(const TBitmap& Bitmap, std::span<const TRect> Rects);
  // Source copied into Lent, which is attached to the window's own pixels,
  // and shown whole (TNativeWindow::PresentCopy).
  void PresentCopy(const TBitmap& Source, TBitmap& Lent);
  // Asks the window to close; OnClose runs before this returns.
  void Close();
  TNativeWindow* Window() const { return FWindow.get(); }
  // Whether the form's run ended in a failure that it has reported (the
  // saver out of memory, say): the program then ends with a failure code.
  virtual bool RunFailed() const { return false; }

  // TWindowEvents: the native window's reports, passed to the bound handlers.
  void WindowActivate() override;
  void WindowPaint() override;
  void WindowMouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void WindowKeyDown(uint16_t& Key, TShiftState Shift) override;
  void WindowClick() override;
  void WindowClose(TCloseAction& Action) override;
  // The form's controls, in its font.
  TWindowControls WindowControls() const override;

 protected:
  // Published methods, for binding by name; derived forms fill it in their
  // constructors.
  TMethodTable Methods;

 private:
  std::unique_ptr<TNativeWindow> FWindow;
};
