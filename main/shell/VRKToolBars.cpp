/*
 * Keeps the zoom slider, its label and the zoom of the active ladder view in step, and builds the
 * row of detail fields. A slider move reaches OnHScroll, which asks the finder for the active view
 * and passes the factor to its editor. ShowZoom works the other way and only updates the display.
 * Both set settingPosition_ around setValue, so a position set by code does not come back as a
 * scroll.
 */
#include "main/shell/VRKToolBars.h"

#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ladder_editor/editor/DiagramEditor.h"
#include "main/project/document_registry.h"
#include "main/shell/Resource.h"

namespace r = resource;

// ---------------------------------------------------------------------------
// CVRKToolLadder

double CVRKToolLadder::ZoomFactor(int position) {
  const int p = std::abs(position);
  // Steps are a quarter each: position 3 gives 0.25 * 4 = 1.0, and 6 gives 1.75.
  return p <= 5 ? 0.25 * (p + 1) : 1.75;
}

QString CVRKToolLadder::ZoomText(int position) {
  // The cast truncates, so the added 0.5 rounds to the nearest percent.
  return QStringLiteral("%1%").arg(static_cast<int>(ZoomFactor(position) * 100 + 0.5));
}

CVRKToolLadder::CVRKToolLadder(const QString& title, QWidget* parent)
    : QToolBar(title, parent), slider_(new QSlider(Qt::Horizontal, this)), label_(new QLabel(this)) {
  setObjectName(QString::number(r::IDR_LADDER));
  setIconSize(QSize(16, 16));
  setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  slider_->setObjectName(QString::number(r::ID_ZOOM_SLIDER));
  slider_->setRange(0, 6);
  slider_->setPageStep(1);
  slider_->setValue(kDefaultPosition);
  slider_->setFixedWidth(90);
  slider_->setToolTip(QStringLiteral("Zoom"));
  addWidget(slider_);
  label_->setObjectName(QString::number(r::ID_ZOOM_LABEL));
  label_->setText(ZoomText(kDefaultPosition));
  label_->setMinimumWidth(40);
  label_->setAlignment(Qt::AlignCenter);
  addWidget(label_);
  // Qt emits valueChanged for setValue too, hence the guard.
  connect(slider_, &QSlider::valueChanged, this, [this] {
    if (!settingPosition_) OnHScroll(kThumbPosition);
  });
  connect(slider_, &QSlider::sliderReleased, this, [this] { OnHScroll(kEndScroll); });
}

void CVRKToolLadder::OnHScroll(int code) {
  const ActiveView view = findView_ ? findView_() : ActiveView();
  if (!view.present) {
    settingPosition_ = true;
    slider_->setValue(kDefaultPosition);
    settingPosition_ = false;
    label_->setText(ZoomText(kDefaultPosition));
    return;
  }
  // Checked after the branch above, so releasing the slider with no view still puts it back.
  if (code == kEndScroll) return;
  const int position = slider_->value();
  label_->setText(ZoomText(position));
  if (view.ladder == nullptr) return;
  if (auto* editor = dynamic_cast<CDiagramEditor*>(view.ladder->GetEditorWindow())) {
    editor->SetZoom(ZoomFactor(position));
  }
}

int CVRKToolLadder::PositionFor(double zoom) {
  // A zoom of 1.1 gives lround(4.4) - 1 = 3. A zoom of 0.1 gives -1, which the clamp lifts to 0.
  const long nearest = std::lround(zoom / 0.25) - 1;
  return static_cast<int>(std::clamp(nearest, 0L, 6L));
}

void CVRKToolLadder::ShowZoom(double zoom) {
  const int position = PositionFor(zoom);
  if (slider_->value() != position) {
    settingPosition_ = true;
    slider_->setValue(position);
    settingPosition_ = false;
  }
  // The label keeps the exact percentage: 1.1 shows "110%" while the slider stands at 3, the 100%
  // position.
  const QString text = QStringLiteral("%1%").arg(std::lround(zoom * 100));
  if (label_->text() != text) label_->setText(text);
}

// ---------------------------------------------------------------------------
// CVRKToolDetail

CVRKToolDetail::CVRKToolDetail(const QString& title, QWidget* parent) : QToolBar(title, parent) {
  setObjectName(QString::number(r::IDR_DETAIL));
  setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  const struct {
    int id;
    const char* text;
    int width;
  } fields[kFields] = {{r::ID_DETAIL_INSTRUCTION, "LOAD", 80},
                       {r::ID_DETAIL_DEVICE, "X0", 80},
                       {r::ID_DETAIL_VARIABLE, "Var", 120},
                       {r::ID_DETAIL_COMMENT, "Comment....", 240}};
  for (int i = 0; i < kFields; ++i) {
    auto* label = new QLabel(QString::fromLatin1(fields[i].text), this);
    label->setObjectName(QString::number(fields[i].id));
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(fields[i].width);
    label->setEnabled(false);
    addWidget(label);
    fields_[i] = label;
  }
}
