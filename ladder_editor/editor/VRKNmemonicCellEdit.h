#pragma once
// The in-place instruction editor of the instruction-list window: a
// frameless modeless dialog ("9082") over the cursor row holding one edit
// ("9001"). Enter hands the text to the editor (UM_TOOLBAR_COMBO_TEXT); the
// editor's answer -1 keeps the dialog open, anything else closes it and
// queues the online-download check. Opened by the rung-comment command it
// takes a rung comment instead: Enter stores the text as the rung comment
// of its row (AddRungComment) and closes it; a text the project file cannot
// keep whole is refused, said by the edit, and stays to be mended. Escape
// closes it; the focus
// going to another window hides it (through a queued cancel to the editor).

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class CVRKNmemonicEditor;
class CVRKNmemonicCellEdit;

class CVRKNmCellEdit : public QLineEdit {
 public:
  explicit CVRKNmCellEdit(CVRKNmemonicCellEdit* owner);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  CVRKNmemonicCellEdit* m_pOwner;
};

class CVRKNmemonicCellEdit : public QDialog {
 public:
  CVRKNmemonicCellEdit(CVRKNmemonicEditor* editor, const QString& text);
  ~CVRKNmemonicCellEdit() override;

  CVRKNmCellEdit* GetEdit() const { return m_pEdit; }
  // The text is the rung comment of the row (-1: an instruction): the edit
  // then takes no more than the project file's rung-comment field keeps.
  void SetRungCommentRow(int row);
  int GetRungCommentRow() const { return m_nRungCommentRow; }
  void OnEnter();
  void OnEscape();
  // Hides the dialog; the list editor takes the focus back.
  void Close();
  // The edit lost the focus to another window.
  void OnFocusLost();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<CVRKNmemonicEditor> m_pEditor;
  CVRKNmCellEdit* m_pEdit;  // child of the dialog
  int m_nRungCommentRow = -1;
};
