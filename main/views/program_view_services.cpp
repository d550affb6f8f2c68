#include "main/views/program_view_services.h"

#include "VRKMessageMessages.h"
#include "VRKMessageStr.h"
#include "main/views/VRKTovicLadderView.h"
#include "main/views/VRKTovicNmemonicFormView.h"

namespace kv {

namespace {
ProgramViewServices plainServices;
ProgramViewServices* current = nullptr;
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

}  // namespace kv
