#pragma once
// Dialog 9020 "Function List", the property dialog of user-function cells:
// the library functions of the LIB folder, the operands and information
// text of the chosen one, and the call statement. "Select" checks the
// statement against the chosen file and builds the call: the call cells go
// into the output array and the function record through the output
// function pointer (with its definition on the first call). A record the
// program's user-function manager does not hold (a second call) belongs to
// the caller.

#include <functional>

#include "ladder_editor/editor/DiagramPropertyDlg.h"
#include "ladder_editor/editor/UserFunctionForms.h"

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class CVRKLadderUserFunctionPropertyDialog : public CDiagramPropertyDlg {
 public:
  static constexpr unsigned int kTemplateId = 9020;

  // Chooses a library file ("..."): the full path, empty when cancelled.
  using FileChooser = std::function<QString(QWidget* parent, const QString& folder)>;
  // Replaces the file chooser (tests); null restores the open-file dialog.
  // Returns the previous one.
  static FileChooser SetFileChooser(FileChooser chooser);

  explicit CVRKLadderUserFunctionPropertyDialog(QWidget* parent = nullptr);
  ~CVRKLadderUserFunctionPropertyDialog() override;

  void OnInitDialog() override;
  void OnOK();
  void OnChangeStatement();
  void OnSelchangeList();
  void OnBrowse();
  // Fills the function list from the LIB folder.
  void FillList();
  // Shows the operands and information text of a library.
  void ShowLibrary(const QString& name, const QString& path);

  QString GetChosenPath() const { return m_strChosenPath; }
  QString GetShownName() const { return m_list.GetShown(); }

 private:
  void SetStatement(const QString& text);

  kv::userfunc::FunctionList m_list;
  QStringList m_names;
  QString m_strChosenPath;
  int m_nGuard = 0;

  QLineEdit* m_pStatement;
  QLineEdit* m_pPath;
  QPushButton* m_pBrowse;
  QListWidget* m_pFunctions;
  QGroupBox* m_pOperandGroup;
  QListWidget* m_pOperands;
  QLineEdit* m_pFormat;
  QPlainTextEdit* m_pInfo;
  QPushButton* m_pOk;
  QPushButton* m_pCancel;
};
