#pragma once
// The find (9091 "Find"), replace (9111 "Replace") and find-step (9121
// "Find Step") dialogs of both program editors. Find and replace are
// modeless: they keep the search settings and position, check what the user
// typed and ask their owner editor by sent window messages (UM_FIND_TEXT,
// UM_REPLACE_FIND, UM_REPLACE_TEXT ... UM_REPLACE_CONSTANT); the owner reads
// and writes their public members while it answers. "Close" only hides them;
// the editor that made them destroys them. The decisions are
// kv::find::FindForm's and kv::find::ReplaceForm's. Control ids are the
// controls' objectNames.

#include <QDialog>

#include "ladder_editor/editor/FindForms.h"
#include "ladder_editor/editor/VRKNmemonicEditor.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class CVRKDeviceContainer;

// The text operation both editors use to replace inside a comment.
inline int ReplaceTextOnce(QString& text, const QString& find, const QString& replacement, int start) {
  return kv::find::ReplaceTextOnce(text, find, replacement, start);
}

class CVRKFindDialog : public QDialog,
                       private kv::find::FindPort,
                       public kv::find::FindForm,
                       public VRKNmemonicSearchDialog {
 public:
  static constexpr int kTemplateId = 9091;
  static constexpr int kIdForward = 9080;
  static constexpr int kIdBackward = 9090;
  static constexpr int kIdFindNext = 9101;
  static constexpr int kIdClose = 9110;
  static constexpr int kIdOptions = 9122;
  // The kind buttons in kind order (instruction, bit, word, constant, comment).
  static constexpr int kKindIds[5] = {18022, 9201, 9211, 9021, 18035};

  // The owner receives the search messages; `parent` is the window the
  // dialog stands over (normally the owner).
  CVRKFindDialog(QObject* owner, CVRKDeviceContainer* deviceMap, QWidget* parent = nullptr);
  ~CVRKFindDialog() override;

  void SetListRow(int row) override { m_nListRow = row; }
  void SetCurrentRow(int) override {}

 protected:
  bool event(QEvent* event) override;

 private:
  QString EditText(int id) const override;
  void SetEditText(int id, const QString& text) override;
  void FocusEdit(int id) override;
  void TakeFocus() override;
  QWidget* BoxOwner() override { return this; }

  QLineEdit* m_pEdit;
  QRadioButton* m_pKinds[5];
  QRadioButton* m_pForward;
  QRadioButton* m_pBackward;
  QPushButton* m_pFindNext;
  QPushButton* m_pClose;
};

class CVRKReplaceDialog : public QDialog,
                          private kv::find::FindPort,
                          public kv::find::ReplaceForm,
                          public VRKNmemonicSearchDialog {
 public:
  static constexpr int kTemplateId = 9111;
  static constexpr int kIdFindNext = 9015;
  static constexpr int kIdReplace = 9181;
  static constexpr int kIdChangeAll = 9191;
  static constexpr int kIdClose = 9110;
  static constexpr int kIdOptions = 9013;
  // The kind buttons in kind order (bit, word, comment, constant).
  static constexpr int kKindIds[4] = {9201, 9211, 18035, 9021};

  CVRKReplaceDialog(QObject* owner, CVRKDeviceContainer* deviceMap, QWidget* parent = nullptr);
  ~CVRKReplaceDialog() override;

  void SetListRow(int) override {}
  void SetCurrentRow(int row) override { m_nListRow = row; }

 protected:
  bool event(QEvent* event) override;

 private:
  QString EditText(int id) const override;
  void SetEditText(int id, const QString& text) override;
  void FocusEdit(int id) override;
  void EnableReplaceButtons(bool on) override;
  QWidget* BoxOwner() override { return this; }

  QLineEdit* m_pFindEdit;
  QLineEdit* m_pWithEdit;
  QRadioButton* m_pKinds[4];
  QPushButton* m_pFindNext;
  QPushButton* m_pReplace;
  QPushButton* m_pChangeAll;
  QPushButton* m_pClose;
};

class CVRKFindStepDialog : public QDialog {
 public:
  static constexpr int kTemplateId = 9121;
  static constexpr int kIdStep = 9004;
  static constexpr int kIdOk = 1;
  static constexpr int kIdCancel = 2;

  explicit CVRKFindStepDialog(QWidget* parent = nullptr);
  ~CVRKFindStepDialog() override;

  // Runs the dialog: kIdOk with m_nStep set, or kIdCancel.
  int DoModal();
  // OK: a whole number ends the dialog; anything else is refused with a box
  // and the dialog stays open.
  void accept() override;
  void reject() override { done(kIdCancel); }

  int m_nStep = 0;

 private:
  QLineEdit* m_pStep;
};
