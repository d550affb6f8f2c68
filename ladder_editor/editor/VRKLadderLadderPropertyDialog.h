#pragma once
// Dialog 9000 "Device Input ": the device, variable name and comment of a
// contact, coil, SET or RESET cell, with a list of the project's variables
// or the special devices to pick from. OK builds the new cell (1), or ends
// with 2 when nothing changed. The decisions are DeviceInputForm's.

#include "ladder_editor/editor/CellPropertyForms.h"
#include "ladder_editor/editor/DiagramPropertyDlg.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class CVRKDeviceEntity;

class CVRKLadderLadderPropertyDialog : public CDiagramPropertyDlg {
 public:
  static constexpr unsigned int kTemplateId = 9000;

  explicit CVRKLadderLadderPropertyDialog(QWidget* parent = nullptr);
  ~CVRKLadderLadderPropertyDialog() override;

  // The form of the current run (tests read its texts).
  const kv::cellprops::DeviceInputForm& Form() const { return m_form; }
  CVRKDeviceEntity* GetChosenDevice() const { return m_form.chosen; }

  // Sets up a run: texts, list, title, OK disabled. DoModal calls it; tests
  // that show the dialog themselves call it first.
  void OnInitDialog() override;
  void OnOK();

 private:
  void ShowTexts();
  void FillList();
  void OnDeviceEdited(const QString& text);
  void OnVariableEdited(const QString& text);
  void OnCommentEdited(const QString& text);
  void OnListMode(int mode);
  void OnListSelection();

  kv::cellprops::DeviceInputForm m_form;
  QLineEdit* m_pDevice;
  QLineEdit* m_pVariable;
  QLineEdit* m_pComment;
  QRadioButton* m_pModes[3];
  QTreeWidget* m_pList;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
};
