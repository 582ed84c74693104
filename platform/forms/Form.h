// Form model: a top-level window's stored properties, its published
// components (found by name) and published event handlers (bound by name),
// and its closing. A backend's face shows it and reports the user's actions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/Control.h"

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// System colours carry the high bit, as in the class library; 0x00BBGGRR otherwise.
constexpr uint32_t clBtnFace = 0x8000000F;

constexpr int32_t SHIFTJIS_CHARSET = 128;
constexpr int32_t DEFAULT_CHARSET = 1;

struct TFont {
  std::string Name;
  int32_t Charset = DEFAULT_CHARSET;
  // Negative: character height in pixels (without internal leading); positive:
  // cell height.
  int32_t Height = -11;
  bool Bold = false;
  bool Italic = false;
};

class TForm : public TComponent {
 public:
  using TComponent::TComponent;
  ~TForm() override = default;

  TFormBorderStyle BorderStyle = bsSizeable;
  int32_t Left = 0, Top = 0, ClientWidth = 0, ClientHeight = 0;
  uint32_t Color = clBtnFace;
  TFont Font;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string Value) { FCaption = std::move(Value); }

  // The published components in declaration order, and lookup by name.
  const std::vector<TControl*>& Components() const { return FComponents; }
  TControl* FindComponent(const std::string& Name) const;

  // The published handler of that name, or an empty function.
  TNotifyEvent FindMethod(const std::string& Name) const;

  // Runs OnCreate once the form's stored properties are in place.
  void Create() {
    if (OnCreate) OnCreate(this);
  }
  TNotifyEvent OnCreate;

  // Closes the form (from a button or the close box). Closing the main form
  // ends the application's loop; the face learns of it through OnClosed.
  void Close();
  bool Closed() const { return FClosed; }
  std::function<void()> OnClosed;

 protected:
  // For constructors of derived forms: their components and handlers.
  void Publish(TControl& Component) { FComponents.push_back(&Component); }
  void PublishMethod(std::string Name, TNotifyEvent Method) {
    FMethods[std::move(Name)] = std::move(Method);
  }

 private:
  std::string FCaption;
  std::vector<TControl*> FComponents;
  std::map<std::string, TNotifyEvent> FMethods;
  bool FClosed = false;
};
