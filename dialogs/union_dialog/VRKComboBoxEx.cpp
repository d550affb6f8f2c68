/*
 * Extends the Qt combo box with a flat look of its own, a text history kept in the application's
 * profile, and completion while typing. Mouse and popup events set the pressed_ and hover_ flags,
 * and painting turns these into one of three looks drawn over the standard control. Texts enter
 * the list through AddString, whether loaded from the profile or confirmed with Enter, so
 * historyMode_ decides in one place how they are ordered. Saving rewrites the stored history
 * completely and empties the list on the way.
 */
#include "dialogs/union_dialog/VRKComboBoxEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QStyle>

#include "platform/settings.h"

namespace {

const QString kSection = QStringLiteral("ComboHistory");

// The arrow: 9 pixels wide, magenta is transparent.
QImage MakeArrow() {
  static const char* const rows[] = {
      "#########",
      ".#######.",
      "..#####..",
      "...###...",
      "....#....",
  };
  QImage image(9, 5, QImage::Format_ARGB32);
  // Going by the pixels set here, '#' becomes opaque black and any other character fully
  // transparent, so the button's fill shows around the arrow.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) image.setPixel(x, y, rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgba(0, 0, 0, 0));
  return image;
}

// Builds the full key for direct QSettings access, such as "ComboHistory/Find2" for key "Find" and
// index 2. It has to match the section and name that SaveHistory passes to the profile.
QString EntryKey(const QString& key, int index) { return kSection + QLatin1Char('/') + key + QString::number(index); }

}  // namespace

CVRKComboBoxEx::CVRKComboBoxEx(QWidget* parent) : QComboBox(parent), arrow_(MakeArrow()) {
  arrowWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  setFont(QApplication::font());
  setAttribute(Qt::WA_Hover);
  RefreshColours();
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) { OnEditUpdate(text); });
}

void CVRKComboBoxEx::RefreshColours() {
  const QPalette palette = QApplication::palette();
  // A face colour set by the caller survives a palette change while autoColour_ is 0; an invalid
  // one is filled in from the palette in either case.
  if (autoColour_ != 0 || !faceColour_.isValid()) faceColour_ = palette.color(QPalette::Button);
  highlightColour_ = palette.color(QPalette::Light);
  shadowColour_ = palette.color(QPalette::Dark);
}

QColor CVRKComboBoxEx::CaptionColor() const { return QApplication::palette().color(QPalette::Highlight); }

// The colour lasts only while autoColour_ is 0, since paintEvent otherwise takes the palette's
// button colour again.
void CVRKComboBoxEx::SetColor(const QColor& face) {
  faceColour_ = face;
  repaint();
}

// Returns the index of the new entry, or -1 for empty text. Without history mode the text is
// appended unchanged, duplicates included; with it, the text is trimmed, moved to the front and
// selected.
int CVRKComboBoxEx::AddString(const QString& text) {
  if (text.isEmpty()) return -1;
  if (historyMode_ == 0) {
    addItem(text);
    return count() - 1;
  }
  const QString stripped = text.trimmed();
  if (stripped.isEmpty()) return -1;
  insertItem(0, stripped);
  // Starts at 1 to pass over the entry just inserted. Adding "b" to a, b, c gives b, a, b, c, and
  // removing index 2 leaves b, a, c.
  for (int i = 1; i < count(); ++i) {
    if (itemText(i) == stripped) {
      removeItem(i);
      break;
    }
  }
  setCurrentIndex(0);
  return 0;
}

void CVRKComboBoxEx::LoadHistory(const QString& key, int withCurrent) {
  if (key.isEmpty()) return;
  const kv::Profile profile = kv::Profile::application();
  for (int i = 0;; ++i) {
    const QString text = profile.readString(kSection, key + QString::number(i));
    // The stored list has no length: the first missing or empty entry ends it.
    if (text.isEmpty()) break;
    AddString(text);
  }
  if (withCurrent != 0) {
    // Added last, so that in history mode the saved current text ends up in front and selected.
    const QString current = profile.readString(kSection, key + QStringLiteral("SaveCurrent"));
    if (!current.isEmpty()) AddString(current);
  }
}

void CVRKComboBoxEx::SaveHistory(const QString& key, int withCurrent) {
  if (key.isEmpty() || count() == 0) return;
  // Nothing selected with the current text asked for: nothing changes.
  if (withCurrent != 0 && currentIndex() < 0) return;
  // DeleteHistory also clears the widget, so the entries and the current text must be copied
  // before it is called.
  QStringList texts;
  for (int i = 0; i < count(); ++i) texts << itemText(i);
  const QString current = withCurrent != 0 ? itemText(currentIndex()) : QString();
  DeleteHistory(key);
  const kv::Profile profile = kv::Profile::application();
  if (withCurrent != 0) profile.writeString(kSection, key + QStringLiteral("SaveCurrent"), current);
  for (int i = 0; i < texts.size(); ++i) profile.writeString(kSection, key + QString::number(i), texts[i]);
}

void CVRKComboBoxEx::DeleteHistory(const QString& key) {
  if (key.isEmpty()) return;
  const kv::Profile profile = kv::Profile::application();
  {
    // The inner scope writes the removals out and closes this QSettings object before the profile
    // writes to the same file.
    QSettings settings(profile.filePath(), QSettings::IniFormat);
    for (int i = 0; settings.contains(EntryKey(key, i)); ++i) settings.remove(EntryKey(key, i));
    settings.sync();
  }
  // An empty text counts as no saved current entry when the history is loaded.
  profile.writeString(kSection, key + QStringLiteral("SaveCurrent"), QString());
  clear();
}

CVRKComboBoxEx::enTypeShow CVRKComboBoxEx::ShowMode() const {
  // Pressed outranks hover, as both flags are set while the popup is open.
  if (pressed_) return kPressed;
  if (hover_) return kHot;
  return kNormal;
}

void CVRKComboBoxEx::paintEvent(QPaintEvent* event) {
  if (autoColour_ != 0) faceColour_ = QApplication::palette().color(QPalette::Button);
  // The standard control is painted first; DrawCombo then covers its border and arrow button.
  QComboBox::paintEvent(event);
  QPainter painter(this);
  DrawCombo(ShowMode(), painter);
}

// Works from the outside in: two one-pixel frames around the control, then the button at the right
// edge, with r shrinking by a pixel after each frame.
void CVRKComboBoxEx::DrawCombo(enTypeShow mode, QPainter& painter) {
  const QColor caption = CaptionColor();
  const QColor pressedColour = caption.lighter(160);
  const QColor background = QApplication::palette().color(QPalette::Base);
  // drawRect with a one-pixel pen reaches one pixel beyond the width and height, so the rectangle
  // is made smaller to keep the right and bottom edges visible.
  QRect r = rect().adjusted(0, 0, -1, -1);
  auto frame = [&painter](const QRect& rect, const QColor& colour) {
    painter.setPen(colour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
  };
  frame(r, faceColour_);
  r.adjust(1, 1, -1, -1);
  if (isEnabled()) {
    if (mode != kNormal) {
      frame(r, caption);
    } else {
      frame(r, pressedColour);
      frame(r, faceColour_);
    }
  } else {
    frame(r, highlightColour_);
    frame(r, mode != kNormal ? caption : faceColour_);
  }
  r.adjust(1, 1, -1, -1);
  // right() is the last pixel inside, hence the + 1: with right() at 97 and a width of 16, the
  // button covers 82 to 97.
  QRect button(r.right() - arrowWidth_ + 1, r.top(), arrowWidth_, r.height());
  frame(button, faceColour_);
  button.adjust(1, 1, -1, -1);
  frame(button, caption);
  button.adjust(0, -1, 0, 1);
  if (mode != kNormal) {
    button.adjust(-1, -1, 1, 1);
    painter.fillRect(button, mode == kHot ? background : pressedColour);
    button.adjust(0, 0, 1, 0);
    frame(button, caption);
    painter.drawImage(r.right() - arrowWidth_ + 2, button.center().y() - arrow_.height() / 2, arrow_);
  } else {
    button.adjust(-1, 0, 1, 0);
    frame(button, highlightColour_);
    button.adjust(1, 1, -1, -1);
    painter.fillRect(button, faceColour_);
    painter.drawImage(r.right() - arrowWidth_ + 4, button.center().y() - arrow_.height() / 2, arrow_);
  }
}

void CVRKComboBoxEx::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QComboBox::enterEvent(event);
}

void CVRKComboBoxEx::leaveEvent(QEvent* event) {
  // While pressed, the pointer may move away to the popup without the control losing its
  // highlight; hidePopup settles the flag afterwards.
  if (!pressed_) hover_ = false;
  update();
  QComboBox::leaveEvent(event);
}

void CVRKComboBoxEx::mousePressEvent(QMouseEvent* event) {
  hover_ = true;
  pressed_ = true;
  update();
  QComboBox::mousePressEvent(event);
}

void CVRKComboBoxEx::showPopup() {
  // Set here as well as on a mouse press, because the popup can also be opened from the keyboard
  // or by code.
  pressed_ = true;
  update();
  QComboBox::showPopup();
}

void CVRKComboBoxEx::hidePopup() {
  QComboBox::hidePopup();
  pressed_ = false;
  // No leave event may have cleared hover_ during the popup, so it is read afresh from the
  // pointer's position.
  hover_ = underMouse();
  update();
}

void CVRKComboBoxEx::keyPressEvent(QKeyEvent* event) {
  // In an editable box, Enter stores the text through AddString and goes no further, so QComboBox
  // does not insert it a second time by its own policy.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEditable()) {
    AddString(currentText());
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CVRKComboBoxEx::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) RefreshColours();
}

// Completes typed text from the first entry that starts with it, case-sensitively. With "D0010" in
// the list, typing "D" shows "D0010" with "0010" selected, so the next key replaces the proposed
// part.
void CVRKComboBoxEx::OnEditUpdate(const QString& typed) {
  QLineEdit* edit = lineEdit();
  if (edit == nullptr) return;
  // Deleting characters does not complete again.
  const bool grew = typed.size() > lastTyped_.size();
  lastTyped_ = typed;
  if (!grew || typed.isEmpty()) return;
  for (int i = 0; i < count(); ++i) {
    if (itemText(i).startsWith(typed)) {
      // Keeps setText from raising editTextChanged on this box, which would call this method again
      // with the completed text.
      const QSignalBlocker block(this);
      edit->setText(itemText(i));
      edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(itemText(i).size() - typed.size()));
      // Remembers the typed part, not the completed text: after "D", typing "0" gives length 2
      // against 1 and counts as growth, while deleting the selection gives 1 against 1 and does
      // not.
      lastTyped_ = typed;
      return;
    }
  }
}
