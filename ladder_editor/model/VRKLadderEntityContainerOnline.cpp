// The program container's online state: the connection manager's modes as
// the editors see them, the debug position and the forwards of online edits
// to the instruction list.

#include "comm/VRKCommManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/LadderInstructionList.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"

#include <QWidget>

namespace {
constexpr int kModeRun = 31;
constexpr int kModeStop = 32;
constexpr int kModeHwStop = 35;
}  // namespace

QObject* CVRKLadderEntityContainer::GetCurrFocusObject() const { return m_pFocusWindow; }

void CVRKLadderEntityContainer::SetCommManager(CVRKCommManager* manager) {
  m_pComm = manager;
  if (manager == nullptr) {
    SetMonMode(0);
    SetDebugMode(0);
    // The list must not keep a manager that is about to be deleted.
    if (m_pNMManager) m_pNMManager->SetCommManager(nullptr);
    return;
  }
  m_pDeviceMap = manager->GetOrvane();
  m_pAppCommand = manager->GetAppCommand();
  SetMonMode(manager->GetMonitorMode());
  SetDebugMode(manager->GetDebugMode());
  if (m_pNMManager) m_pNMManager->SetCommManager(manager);
}

CVRKOnline* CVRKLadderEntityContainer::GetCommOnline() const {
  return m_pComm != nullptr ? m_pComm->GetClassOnline() : nullptr;
}

void CVRKLadderEntityContainer::SetMonMode(int mode) {
  m_nMonMode = mode;
  if (m_pDebugCursor != nullptr) {
    m_pDebugCursor->SetCurBreak(0);
    m_pDebugCursor = nullptr;
  }
  ClearOnlineInfo();
}

void CVRKLadderEntityContainer::SetDebugMode(int mode) {
  m_nDebugMode = mode;
  if (m_pDebugCursor != nullptr) {
    m_pDebugCursor->SetCurBreak(0);
    m_pDebugCursor = nullptr;
  }
  ClearOnlineInfo();
}

int CVRKLadderEntityContainer::IsOnlineMonitoring() const {
  return m_pComm != nullptr ? m_pComm->GetMonitorMode() : 0;
}

int CVRKLadderEntityContainer::IsPLCDebugMode() const {
  return m_pComm != nullptr && m_pComm->GetMonitorMode() != 0 && m_pComm->IsDebugMode() != 0 ? 1 : 0;
}

int CVRKLadderEntityContainer::IsPossibleEditMode() const {
  if (m_pComm == nullptr) return 1;
  const int mode = m_pComm->GetPLCMode();
  return mode == kModeRun || mode == kModeStop || mode == kModeHwStop ? 1 : 0;
}

int CVRKLadderEntityContainer::IsWriteCommThread() const {
  return m_pComm != nullptr ? m_pComm->IsWriteCommThread() : 0;
}

int CVRKLadderEntityContainer::IsLadderUpdateOK() const {
  if (m_nMonMode == 1) return 0;
  return m_nDebugMode == 1 ? 0 : 1;
}

int CVRKLadderEntityContainer::IsOnlineEditMode() const { return m_nMonMode == 1 && m_nDebugMode == 0 ? 1 : 0; }

void CVRKLadderEntityContainer::ClearOnlineInfo() {
  m_arrOnlineEditBlocks.RemoveAll();
  m_nOnlineEditPatch = 1;
  m_nOnlineEditFirstStep = -1;
  m_nOnlineEditEndStep = -1;
}

void CVRKLadderEntityContainer::SetDebugStepNo(int step) {
  m_nDebugStepNo = step;
  m_nDebugIndex = m_pNMManager ? m_pNMManager->GetIndexByStepNo(step, 1) : -1;
}

void CVRKLadderEntityContainer::SetiItemDebugStepNo(int index) {
  m_nDebugIndex = index;
  m_nDebugStepNo = m_pNMManager ? m_pNMManager->GetStepNoByiItem(index) : -1;
}

void CVRKLadderEntityContainer::SetBreakPointAt(int step, int flag) {
  if (m_pNMManager) m_pNMManager->SetBreakPointByStepNo(step, flag);
}

// ---- Online edits: the instruction list's result, 0 without it ----

int CVRKLadderEntityContainer::OnlineEdit_EditProgramPatch(QWidget* window, int fromStep, int toStep, CObArray* editedBlocks) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditProgramPatch(window, fromStep, toStep, editedBlocks) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditProgramDownload(QWidget* window) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditProgramDownload(window) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, QStringList* comments, int edit) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditRungComment(window, step, sequence, comments, edit) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditRungComment(QWidget* window, int step, int sequence, const QString& comment, int edit) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditRungComment(window, step, sequence, comment, edit) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteRungComment(QWidget* window, int fromStep, int fromSequence, int toStep, int toSequence) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteRungComment(window, fromStep, fromSequence, toStep, toSequence) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteRungComment(QWidget* window, int step, int sequence) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteRungComment(window, step, sequence) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditLineComment(QWidget* window, int step, QStringList* comments, int unused) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditLineComment(window, step, comments, unused) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditLineComment(QWidget* window, int step, const QString& comment, int unused) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditLineComment(window, step, comment, unused) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteLineComment(QWidget* window, int fromStep, int toStep) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteLineComment(window, fromStep, toStep) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteLineComment(QWidget* window, int step) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteLineComment(window, step) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditDeviceEntity(window, devices, flag) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditDeviceEntity(window, device, flag) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteDeviceEntity(QWidget* window, CObArray* devices, int flag) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteDeviceEntity(window, devices, flag) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteDeviceEntity(QWidget* window, CVRKDeviceEntity* device, int flag) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteDeviceEntity(window, device, flag) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditLabelName(QWidget* window, QStringList* labels, int edit) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditLabelName(window, labels, edit) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_EditLabelName(QWidget* window, int number, const QString& name, int edit) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_EditLabelName(window, number, name, edit) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteLabelName(QWidget* window, int fromNumber, int toNumber) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteLabelName(window, fromNumber, toNumber) : 0;
}
int CVRKLadderEntityContainer::OnlineEdit_DeleteLabelName(QWidget* window, int number) {
  return m_pNMManager ? m_pNMManager->OnlineEdit_DeleteLabelName(window, number) : 0;
}
