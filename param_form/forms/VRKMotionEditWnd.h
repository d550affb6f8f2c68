#pragma once
// The pattern editor of the MOTION form's pattern grid (dialog 2032): a
// pop-up window over the pattern cell holding one edit (1001) of at most 200
// characters. Opened by a typed character it starts with that character
// alone; otherwise with the cell's text, the caret at its end. Enter, a click
// elsewhere or any other way the pop-up closes writes the text into the cell
// and moves the grid's focus cell one row down; Escape first puts the
// previous text back. The text is not checked here (the pattern compiler
// does that) and no end-of-edit is reported, so the pattern list takes the
// text at the form's next commit. The window deletes itself once closed.

#include <QString>
#include <QWidget>

class CMotionPatternGridCtrl;
class QLineEdit;

class CVRKMotionEditWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kIdd = 2032;
  static constexpr int kEditId = 1001;
  static constexpr int kMaxLength = 200;

  // `typed` is the character that opened the editor, or empty.
  CVRKMotionEditWnd(CMotionPatternGridCtrl* grid, int row, int col, const QString& cellText, const QString& typed);
  ~CVRKMotionEditWnd() override;

  QLineEdit* Edit() const { return edit_; }
  int Row() const { return row_; }
  int Col() const { return col_; }
  QString PreviousText() const { return previous_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Finish();

  CMotionPatternGridCtrl* grid_;
  QLineEdit* edit_;
  int row_;
  int col_;
  QString previous_;
  bool finished_ = false;
};
