#pragma once
// Dialog 9010 "Edit Ladder(Application Instructions)": the instruction line
// of an application box, with the catalogue in 16 tabs, the syntax and the
// usable devices of the chosen instruction, the frequently used
// instructions and the instruction help. OK builds the box cells (1), or
// ends with 2 when nothing changed. The decisions are InstructionForm's.

#include <vector>

#include "ladder_editor/editor/CellPropertyForms.h"
#include "ladder_editor/editor/DiagramPropertyDlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;
class CVRKAppCommandEntity;

class CVRKLadderAppcmdPropertyDialog : public CDiagramPropertyDlg {
 public:
  static constexpr unsigned int kTemplateId = 9010;

  explicit CVRKLadderAppcmdPropertyDialog(QWidget* parent = nullptr);
  ~CVRKLadderAppcmdPropertyDialog() override;

  // Sets up a run: catalogue, tabs, the list of every entry and the edit's
  // text. DoModal calls it; tests that show the dialog themselves call it.
  void OnInitDialog() override;
  void OnOK();
  void OnCancel() { done(kIdCancel); }
  void OnChangeCommand();
  void OnSelchangeList();
  void OnDblclkList();
  void OnSelchangeTab();
  void OnRegister();
  void OnDelete();
  void OnDeleteAll();
  virtual void OnHelpView();
  // Fills the instruction list for the tab code (98 all, 99 frequently used,
  // else a group code) and enables the frequently-used buttons.
  void ChangeTitle(int code);
  // Deletes every cell of the array and empties it.
  static void DeleteBuffer(CObArray* cells) { kv::cellprops::InstructionForm::DeleteBuffer(cells); }

  int GetTabCode() const { return m_nTabCode; }

 private:
  CVRKAppCommandEntity* SelectedEntry() const;

  kv::cellprops::InstructionForm m_form;
  std::vector<CVRKAppCommandEntity*> m_shown;
  int m_nTabCode = kv::cellprops::InstructionForm::kAllCode;

  QLineEdit* m_pCommand;
  QTabBar* m_pTabs;
  QListWidget* m_pList;
  QListWidget* m_pDevices;
  QLabel* m_pSyntax;
  QPushButton* m_pRegister;
  QPushButton* m_pDelete;
  QPushButton* m_pDeleteAll;
  QPushButton* m_pHelp;
  QLabel* m_pChLabel;
  QComboBox* m_pChCombo;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
};
