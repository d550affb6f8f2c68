#pragma once
// Two toolbars of the main window:
//
// - CVRKToolLadder, the "Ladder" bar (154): the zoom slider (positions 0 to
//   6: 25% to 175%) and its label. Moving the slider zooms the ladder view
//   that is active in the active MDI child; with no view there the slider
//   goes back to 3 and the label to "100%". ShowZoom shows a zoom set
//   another way (the View menu, a view of its own zoom becoming active).
// - CVRKToolDetail, the "Detail" bar (234): four text fields about the
//   ladder cell at the cursor; the main window creates it hidden.
//
// GUI thread only.

#include <QString>
#include <QToolBar>

#include <functional>

class QLabel;
class QSlider;

namespace kv {
class ProjectLadderView;
}

class CVRKToolLadder : public QToolBar {
 public:
  // Scroll codes of the slider; end-of-scroll changes nothing.
  static constexpr int kThumbPosition = 4;
  static constexpr int kEndScroll = 8;
  static constexpr int kDefaultPosition = 3;

  // What the active MDI child shows: whether it has an active view, and
  // that view when it is a ladder view.
  struct ActiveView {
    bool present = false;
    kv::ProjectLadderView* ladder = nullptr;
  };
  using ActiveViewFinder = std::function<ActiveView()>;

  // The zoom of a slider position (its absolute value): 0 0.25 ... 5 1.5,
  // anything else 1.75; and its label, "25%" ... "175%".
  static double ZoomFactor(int position);
  static QString ZoomText(int position);

  CVRKToolLadder(const QString& title, QWidget* parent = nullptr);

  // Until set, there is never an active view.
  void SetActiveViewFinder(ActiveViewFinder finder) { findView_ = std::move(finder); }
  QSlider* GetSlider() const { return slider_; }
  QLabel* GetZoomLabel() const { return label_; }

  // The slider's horizontal scroll with the code.
  void OnHScroll(int code);
  // Shows a zoom without zooming anything: the label its percentage, the
  // slider the position nearest to it.
  void ShowZoom(double zoom);
  // The slider position nearest to a zoom (0 to 6).
  static int PositionFor(double zoom);

 private:
  QSlider* slider_;
  QLabel* label_;
  ActiveViewFinder findView_;
  bool settingPosition_ = false;
};

class CVRKToolDetail : public QToolBar {
 public:
  // The four fields: instruction, device, variable name, comment.
  static constexpr int kFields = 4;
  CVRKToolDetail(const QString& title, QWidget* parent = nullptr);
  QLabel* GetField(int index) const { return index >= 0 && index < kFields ? fields_[index] : nullptr; }

 private:
  QLabel* fields_[kFields] = {};
};
