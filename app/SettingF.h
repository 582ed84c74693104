// The settings dialog of configure mode: the frame interval and the total
// mana amount, each an edit box paired with a scroll bar that keep in step,
// stored in the settings file on OK.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Form.h"
#include "forms/GroupBox.h"
#include "forms/ScrollBar.h"

// The message box text when OK could not store the settings in File (UTF-8,
// in the windows' language).
std::string SaveFailedMessage(const std::filesystem::path& File);

class TSetting : public TForm {
 public:
  explicit TSetting(TComponent* Owner = nullptr);
  std::string ClassName() const override { return "TSetting"; }

  // Loads the embedded form description (resource "TSETTING"), makes the
  // window and runs FormCreate. False, with Error, when it does not load.
  bool Open(std::string& Error);
  // The same from a given description.
  bool Open(std::string_view Description, std::string& Error);

  // Published components, in declaration order; found by name once the
  // description has loaded. The values live in the scroll bars' positions.
  TGroupBox* GroupBox1 = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TScrollBar* scb1 = nullptr;
  TScrollBar* scb2 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit2 = nullptr;
  TButton* btnDefault = nullptr;

  // Handlers, bound by name from the description.
  void FormCreate(TObject* Sender);
  void scb1Change(TObject* Sender);
  void scb2Change(TObject* Sender);
  void Edit1Change(TObject* Sender);
  void Edit2Change(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void btnDefaultClick(TObject* Sender);

  void Loaded() override;
};
