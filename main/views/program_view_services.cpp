/*
 * Keeps two process-wide pointers, the installed services and the shared printer, with a fallback
 * for users while either is null. programViewServices() reads its pointer at each call, so a newly
 * installed set answers the next one, including activations reported by connections made earlier.
 */
#include "main/views/program_view_services.h"

#include <QMdiSubWindow>
#include <QPageSize>
#include <QPrinter>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"

namespace kv {

namespace {
ProgramViewServices plainServices;
// Not owned: whoever installs a set must replace it before destroying it, or later calls reach a
// dead object.
ProgramViewServices* current = nullptr;
QPrinter* shared = nullptr;
}  // namespace

void ProgramViewServices::StartPrinting(CVRKTovicLadderView* view, int command) {
  if (view != nullptr) view->RunPrinter(command == ladder_cmd::kPreview);
}

void ProgramViewServices::StartMnemonicPrinting(CVRKTovicNmemonicFormView* view, int command) {
  if (view != nullptr) view->RunPrinter(command == ladder_cmd::kPreview);
}

void ProgramViewServices::ShowMessage(int number) {
  CVRKMessageStr().VRKMessageBox(number, VRKMessageMessages::kCaption, nullptr, Buttons::Ok, Icon::Information);
}

ProgramViewServices* setProgramViewServices(ProgramViewServices* services) {
  ProgramViewServices* previous = current;
  current = services;
  return previous;
}

ProgramViewServices& programViewServices() { return current != nullptr ? *current : plainServices; }

QPrinter* sharedPrinter() { return shared; }

QPrinter* setSharedPrinter(QPrinter* printer) {
  QPrinter* previous = shared;
  shared = printer;
  return previous;
}

// The shared printer is read once, here. own_ then stays null, so the destructor frees only a
// printer made by this object.
PrinterInUse::PrinterInUse() : printer_(shared) {
  if (printer_ != nullptr) return;
  own_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  own_->setPageSize(QPageSize(QPageSize::A4));
  printer_ = own_.get();
}

PrinterInUse::~PrinterInUse() = default;

void FollowChildActivation(QWidget* frame, QPointer<QWidget>& followed, const bool& closed) {
  auto* child = frame != nullptr ? qobject_cast<QMdiSubWindow*>(frame->parentWidget()) : nullptr;
  if (child == nullptr || followed == child) return;
  followed = child;
  // `closed` is captured by reference and must live as long as `frame`, whose destruction ends the
  // connection. Only a change from inactive to active counts, so maximising an already active
  // child reports nothing.
  QObject::connect(child, &QMdiSubWindow::windowStateChanged, frame,
                   [frame, &closed](Qt::WindowStates before, Qt::WindowStates now) {
                     if (!before.testFlag(Qt::WindowActive) && now.testFlag(Qt::WindowActive) && !closed)
                       programViewServices().ActivateChild(frame);
                   });
}

}  // namespace kv
