#pragma once
// A flat combo box whose frame lights up under the mouse and which can keep
// a most-recent-first history of entered texts in the application profile
// (section "ComboHistory": the history key followed by 0, 1, ... for the
// list's texts in order, and the key followed by "SaveCurrent" for the text
// selected when it was saved).

#include <QColor>
#include <QComboBox>
#include <QImage>

class CVRKComboBoxEx : public QComboBox {
  Q_OBJECT

 public:
  enum enTypeShow { kNormal = 0, kHot = 1, kPressed = 2 };

  explicit CVRKComboBoxEx(QWidget* parent = nullptr);

  void ActiveHistory(int on) { historyMode_ = on; }
  void AutoColor(int on) { autoColour_ = on; }
  void SetColor(const QColor& face);
  QColor FaceColor() const { return faceColour_; }
  QColor CaptionColor() const;

  // An empty text, or in history mode one that is empty after stripping
  // blanks, returns -1 and adds nothing. In history mode the stripped text
  // goes on top, an older equal entry is removed and index 0 is selected;
  // otherwise the text is appended unchanged. Returns the new entry's index.
  int AddString(const QString& text);
  void LoadHistory(const QString& key, int withCurrent);
  void SaveHistory(const QString& key, int withCurrent);
  // Removes the entries SaveHistory writes, writes an empty SaveCurrent
  // entry and empties the list.
  void DeleteHistory(const QString& key);

  // The frame mode the control shows now.
  enTypeShow ShowMode() const;
  const QImage& ArrowImage() const { return arrow_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showPopup() override;
  void hidePopup() override;

 private:
  void DrawCombo(enTypeShow mode, QPainter& painter);
  void OnEditUpdate(const QString& typed);
  void RefreshColours();

  int arrowWidth_ = 16;
  QColor faceColour_, highlightColour_, shadowColour_;
  bool hover_ = false;
  bool pressed_ = false;
  int historyMode_ = 0;
  int autoColour_ = 1;
  QImage arrow_;
  QString lastTyped_;
};
