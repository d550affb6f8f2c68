#pragma once
// "Color Settings" (17002): nine of the shared editor colours, edited on a
// working copy drawn by a preview rung. Preview hands the working colours to
// the caller's options and asks the main window to repaint every view; OK
// keeps them; Cancel puts back what was there when the dialog opened.

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "Painter.h"
#include "foundation/shared_data/VRKToolOption.h"

class QListWidget;

namespace kv::userdlg {

// Asks for a colour starting from `initial`; nullopt when cancelled.
using ColorChooser = std::function<std::optional<COLORREF>(QWidget* owner, COLORREF initial)>;

// The system's colour dialog.
ColorChooser systemColorChooser();

// One entry of the colour list: its text, the colour of the tool options it
// edits and the value reset gives it. The entry's number (1..9) is its list data.
struct ColorEntry {
  const char* text;  // UTF-8
  COLORREF (CVRKToolOption::*get)() const;
  void (CVRKToolOption::*set)(COLORREF);
  COLORREF reset;
};

const std::array<ColorEntry, 9>& colorEntries();

}  // namespace kv::userdlg

// The sample rung in the working colours, in pixels of its client area.
class CColorPreView : public QWidget {
 public:
  explicit CColorPreView(const CVRKToolOption* colours, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CVRKToolOption* colours_;
};

class CVRKColorDialog : public QDialog {
 public:
  // `shared` must outlive the dialog.
  CVRKColorDialog(CVRKToolOption* shared, kv::userdlg::ColorChooser chooser = kv::userdlg::systemColorChooser(),
                  QWidget* parent = nullptr);

  const CVRKToolOption& working() const { return working_; }
  bool changed() const { return changed_; }
  CColorPreView* preview() const { return preview_; }

  void accept() override;
  void reject() override;

 private:
  void changeColour();
  void resetColours();
  void previewColours();

  CVRKToolOption* shared_;
  CVRKToolOption backup_;
  CVRKToolOption working_;
  kv::userdlg::ColorChooser chooser_;
  bool changed_ = false;
  QListWidget* list_ = nullptr;
  CColorPreView* preview_ = nullptr;
};
