// The main window's part of writing, reading and comparing programs: the
// commands and the hooks of the connection and the project commands.

#include <QMenu>

#include "main/shell/MainFrm.h"
#include "main/shell/VRKTransfer.h"

void CMainFrame::AddTransferCommands(QMenu* online) {
  namespace tc = kv::transfer_command;
  online->addAction(AddCommand(tc::kDownload, QStringLiteral("Download")));
  online->addAction(AddCommand(tc::kUpload, QStringLiteral("Upload")));
  online->addSeparator();
  online->addAction(AddCommand(tc::kFirmwareDownload, QStringLiteral("Firmware Download")));
}

void CMainFrame::CreateTransfer() {
  transfer_ = std::make_unique<CVRKTransfer>(this);
  connection_->GetHooks().readProgram = [this](int) { transfer_->UploadIntoProject(); };
  connection_->SetOpenFromPlcHandler([this](int flag) { transfer_->ConnectForOpenFromPlc(flag); });
}
