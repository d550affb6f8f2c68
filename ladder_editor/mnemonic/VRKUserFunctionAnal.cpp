/*
 * Turns a typed user-function call into ladder cells, and on a function's first use also builds
 * its definition from the library file. ParsingStatement splits the statement into name and
 * operands; Analyse has the catalogue analyse it and keeps the text, the download code and the
 * operand entities; MakeCallEntities and MakeFuncEntities draw the call and header boxes from that
 * state. So an analysis has to succeed before cells are made, and SetOperandDevice has to fill the
 * operand devices before the header is drawn. CallUserFunctionFromList runs the whole sequence and
 * records label and definition.
 */
#include "ladder_editor/mnemonic/VRKUserFunctionAnal.h"

#include <memory>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKLadderLib.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/VRKUserFuncEntity.h"
#include "ladder_editor/model/VRKUserFuncManager.h"

namespace {

const char* const kTooManyOperands = "The numbers of operand has exceeded 16 parameters.";
const char* const kVirtualDevice = "The virtual device is unable to input.";
const char* const kUWUBDevice = "You are only able to input the UW/UB devices in actual device area.";

void Show(const QString& text) { CVRKMessageStr().VRKMessageBox(text, VRKMessageMessages::kCaption); }
void Show(const char* text) { Show(QString::fromLatin1(text)); }

CVRKAppCommand* Catalogue(CVRKDeviceContainer* map) { return map != nullptr ? map->m_pAppCommand : nullptr; }

CVRKLadderLabelManager* Labels(CVRKDeviceContainer* map) {
  CVRKAppCommand* cmd = Catalogue(map);
  return cmd != nullptr ? cmd->GetLabelManager() : nullptr;
}

// One cell of a box: a clone of the model set up for column `col` of a box
// `width` cells wide on line `line`.
std::unique_ptr<CDiagramEntity> BoxCell(CDiagramEntity* model, int col, int width, int line) {
  std::unique_ptr<CDiagramEntity> cell = model->CloneAppCmd();
  if (!cell) return nullptr;
  // The first column carries the input side and the last the output side; a box of width 1, as
  // used for RET, gets both flags on its single cell.
  cell->SetInputFlag(col == 0 ? 1 : 0);
  cell->SetOutputFlag(col == width - 1 ? 1 : 0);
  cell->SetDrawFormat(1);
  cell->SetLineCnt(1);
  cell->SetColCnt(width);
  cell->SetLineOffsetNo(0);
  cell->SetColOffsetNo(col);
  cell->SetLineNo(line);
  cell->SetColNo(col);
  cell->SetLadderCode(kLadderAppCmd);
  cell->SetFirstCellFlag(col == 0 ? 1 : 0);
  cell->SetDrawKind(1);
  return cell;
}

}  // namespace

QString CVRKUserFunctionAnal::GetOperandWord(int i) const {
  return (i >= 0 && i < static_cast<int>(m_strOperand.size())) ? m_strOperand[static_cast<std::size_t>(i)] : QString();
}

// Clears the previous result first, so one analyser can take several statements. Too short a
// statement, a leading blank or an overlong word fails silently; too many operands is the one
// failure reported here.
int CVRKUserFunctionAnal::ParsingStatement() {
  const QString& s = m_strStatement;
  m_nOperandCount = 0;
  m_strFunctionName.clear();
  for (QString& w : m_strOperand) w.clear();
  if (s.size() < 3 || s.at(0) == QLatin1Char(' ')) return 0;
  const qsizetype blank = s.indexOf(QLatin1Char(' '));
  if (blank < 0) {
    if (s.size() > kMaxWordLength) return 0;
    m_strFunctionName = s;
    return 1;
  }
  if (blank > kMaxWordLength) return 0;
  m_strFunctionName = s.left(blank);
  // Empty parts are skipped, so repeated blanks make no empty operands: "ADDX D0  D1" gives the
  // name ADDX and the two operands D0 and D1.
  const QStringList words = s.mid(blank + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& word : words) {
    if (word.size() > kMaxWordLength) return 0;
    if (m_nOperandCount >= kMaxOperands) {
      Show(kTooManyOperands);
      return 0;
    }
    m_strOperand[static_cast<std::size_t>(m_nOperandCount++)] = word;
  }
  return 1;
}

int CVRKUserFunctionAnal::UserFunctionAnal(const QString& statement, const QString& libraryPath) {
  return Analyse(statement, libraryPath, false);
}

// The converter route passes true: it then reads no library file and adds no label, so the label
// manager stays as it was. Returns 0 on the first failure, 1 when the call can be used.
int CVRKUserFunctionAnal::Analyse(const QString& statement, const QString& libraryPath, bool fromConverter) {
  m_strStatement = statement;
  m_strLibraryPath = libraryPath;
  m_strDownloadCode.clear();
  m_pCallOperand.fill(nullptr);
  if (ParsingStatement() == 0) return 0;
  m_strText = QStringLiteral("FCALL ") + m_strFunctionName;

  CVRKLadderLib library;
  if (!fromConverter) {
    if (library.LoadUserFunctionUsage(libraryPath) < 0) return 0;
    CVRKLadderLabelManager* labels = Labels(m_pDeviceContainer);
    // The label goes in before the catalogue analyses the FCALL, so that the label manager already
    // knows the name. CallUserFunctionFromList takes it out again if the program does not define
    // the function. Operand kind 1 means a word operand, 0 a bit operand.
    if (labels != nullptr && labels->Find(m_strFunctionName) == 0) {
      auto label = std::make_unique<CVRKLadderLabelData>();
      label->name = library.GetFunctionName();
      label->userFunc = 1;
      label->operandCount = library.GetOperandCount();
      label->typeCode = CVRKLadderLabelData::kTypeUserFunc;
      for (int i = 0; i < library.GetOperandCount(); ++i)
        label->operandKinds.Add(library.IsBitDevice(i) == 0 ? 1 : 0);
      labels->AddLabel(std::move(label));
    }
  }

  CVRKAppCommand* cmd = Catalogue(m_pDeviceContainer);
  if (cmd == nullptr) return 0;
  if (cmd->AppCommandAnal(QStringLiteral("FCALL ") + statement) == 0) {
    Show(cmd->GetLastError());
    return 0;
  }
  // From here the operand count is the library's, replacing the number of words ParsingStatement
  // counted.
  m_nOperandCount = library.GetOperandCount();
  m_strText = cmd->GetNmemonicCode();
  m_strDownloadCode = cmd->GetDownloadCode();
  // The catalogue's operands are read from index 1 but stored from 0: operand 1 goes into slot 0,
  // operand 2 into slot 1. A missing operand stays null, skips the check and is later drawn as a
  // cell with empty text.
  for (int i = 1; i <= m_nOperandCount; ++i) {
    CVRKUsedDeviceEntity* operand = cmd->GetUsedDeviceEntity(i);
    m_pCallOperand[static_cast<std::size_t>(i - 1)] = operand;
    if (operand != nullptr && CheckOperand(operand) == 0) return 0;
  }
  return 1;
}

int CVRKUserFunctionAnal::CheckOperand(CVRKUsedDeviceEntity* operand) {
  // A device must be real; a UW/UB device stands for its linked device.
  const auto check = [](CVRKDeviceEntity* device, auto replace) {
    if (device == nullptr) return 1;
    if (device->IsVirtualDeviceEntity()) {
      Show(kVirtualDevice);
      return 0;
    }
    if (device->IsUWUBDeviceEntity()) {
      CVRKDeviceEntity* linked = device->GetLinkDeviceEntity();
      if (linked == nullptr) {
        Show(kUWUBDevice);
        return 0;
      }
      if (linked->IsVirtualDeviceEntity()) {
        Show(kVirtualDevice);
        return 0;
      }
      replace(linked);
    }
    return 1;
  };
  if (!check(operand->GetDeviceEntity(), [operand](CVRKDeviceEntity* d) { operand->SetDeviceEntity(d); })) return 0;
  // The index register gets the same tests, but its replacement step is empty: a linked register
  // is accepted without being put in place of the UW/UB one.
  if (!check(operand->GetIndexRegister(), [](CVRKDeviceEntity*) {})) return 0;
  return 1;
}

QString CVRKUserFunctionAnal::GetCallDownloadCode(const QString& statement) {
  QString s = statement;
  if (s.startsWith(QStringLiteral("FCALL "))) s.remove(0, 6);
  if (Analyse(s, QString(), true) == 0) return {};
  return m_strDownloadCode;
}

int CVRKUserFunctionAnal::MakeCallEntities(CObArray* cells, CDiagramEntity* model) {
  if (cells == nullptr || model == nullptr) return 1;
  // One cell for FCALL, one for the name and one for each operand. With 3 operands the width is 5:
  // columns 0 and 1 are fixed, and columns 2 to 4 show operands 0 to 2, hence the i - 2 below.
  const int width = m_nOperandCount + 2;
  for (int i = 0; i < width; ++i) {
    std::unique_ptr<CDiagramEntity> cell = BoxCell(model, i, width, 0);
    if (!cell) continue;
    if (i == 0) {
      cell->SetSymbolString(QStringLiteral("FCALL"));
    } else if (i == 1) {
      cell->SetSymbolString(m_strFunctionName);
      cell->GetUsedDeviceEntity()->SetType(41, QStringLiteral("LABEL"));
      cell->GetUsedDeviceEntity()->SetValue(m_strFunctionName);
    } else {
      CVRKUsedDeviceEntity* operand = m_pCallOperand[static_cast<std::size_t>(i - 2)];
      cell->SetSymbolString(operand != nullptr ? operand->GetTextDevice() : QString());
      cell->SetUsedDeviceEntity(operand);
    }
    cell->SetCmdString(m_strText);
    cell->SetNotInputFlag(0);
    cell->SetNotOutputFlag(1);
    cell->SetStartPosFlag(2);
    // The array receives a plain pointer, so from here whoever holds the array must delete the
    // cell.
    cells->Add(cell.release());
  }
  return 1;
}

// An index out of range is ignored, and i is returned either way, so the result does not tell
// whether the device was stored.
int CVRKUserFunctionAnal::SetOperandDevice(int i, CVRKDeviceEntity* device) {
  if (i >= 0 && i < static_cast<int>(m_pFuncOperand.size())) m_pFuncOperand[static_cast<std::size_t>(i)] = device;
  return i;
}

int CVRKUserFunctionAnal::MakeFuncEntities(CObArray* cells, CDiagramEntity* model) {
  if (cells == nullptr || model == nullptr) return 1;
  QString command = QStringLiteral("FUNC ") + m_strFunctionName;
  for (int i = 0; i < m_nOperandCount; ++i) {
    CVRKDeviceEntity* d = m_pFuncOperand[static_cast<std::size_t>(i)];
    command += QLatin1Char(' ') + (d != nullptr ? d->GetName() : QString());
  }
  const int width = m_nOperandCount + 2;
  for (int i = 0; i < width; ++i) {
    std::unique_ptr<CDiagramEntity> cell = BoxCell(model, i, width, 0);
    if (!cell) continue;
    // Unlike in the call box, the name cell is flagged as a first cell too, overriding what
    // BoxCell set.
    cell->SetFirstCellFlag(i <= 1 ? 1 : 0);
    if (i == 0) {
      cell->SetSymbolString(QStringLiteral("FUNC"));
    } else if (i == 1) {
      cell->SetSymbolString(m_strFunctionName);
      cell->GetUsedDeviceEntity()->SetType(41, QStringLiteral("LABEL"));
      cell->GetUsedDeviceEntity()->SetValue(m_strFunctionName);
    } else {
      CVRKDeviceEntity* d = m_pFuncOperand[static_cast<std::size_t>(i - 2)];
      cell->SetSymbolString(d != nullptr ? d->GetName() : QString());
      cell->GetUsedDeviceEntity()->SetDeviceEntity(d);
      // The operand's text can be read only after its device is set; it then replaces the plain
      // device name given above.
      cell->SetSymbolString(cell->GetUsedDeviceEntity()->GetTextDevice());
    }
    cell->SetCmdString(command);
    cell->SetNotInputFlag(1);
    cell->SetNotOutputFlag(1);
    cell->SetStartPosFlag(1);
    cells->Add(cell.release());
  }
  return 1;
}

QString VRKUserFunctionCallCoder::GetUserFunctionCallCode(const QString& statement) {
  return CVRKUserFunctionAnal(m_pDeviceContainer).GetCallDownloadCode(statement);
}

// ---------------------------------------------------------------------------

VRKUserFunctionCall CallUserFunctionFromList(const QString& statement, const QString& libraryPath,
                                             CDiagramEntity* model, CDiagramEntityContainer* program,
                                             CObArray* cells) {
  VRKUserFunctionCall result;
  if (model == nullptr || program == nullptr) return result;
  CVRKDeviceContainer* map = program->GetDeviceContainer();
  CVRKUserFunctionAnal anal(map);
  if (anal.UserFunctionAnal(statement, libraryPath) == 0) return result;
  const QString name = anal.GetFunctionName();
  CVRKLadderLabelManager* labels = Labels(map);
  if (labels == nullptr) return result;

  // A label the analysis made for a function the program does not define
  // goes again.
  CVRKLadderCmtNMManager* list = program->GetLadderCmtNMManager();
  // Without this the next lookup would find the label just made by the analysis and take a first
  // call for a repeated one, and the definition would never be loaded from the library.
  if (list == nullptr || list->FindLabelName(name) == 0) labels->DeleteLabel(name, 0);

  if (labels->Find(name) != 0) {
    if (labels->IsUserFunc(name) == 0) {
      CVRKMessageStr().VRKMessageBox(VRKTovicLadderEditorMessages::kNotAUserFunction, VRKMessageMessages::kCaption);
      return result;
    }
    // The function is already defined, so this record carries just the name and command text and
    // no cells. The caller owns it through ownedRecord.
    result.ownedRecord = std::make_unique<CVRKUserFuncEntity>(map);
    result.record = result.ownedRecord.get();
    result.record->SetUserFuncName(name);
    result.record->SetUserCmdString(anal.GetNmemonicText());
    anal.MakeCallEntities(cells, model);
    result.ok = 1;
    return result;
  }

  // First call: the definition comes from the library file.
  CObArray libCells;
  CObArray libDevices;
  CVRKLadderLib library;
  library.SetData(&libCells, &libDevices);
  // After a failed load ok is still 1, although no record is set and no call cells are made; a
  // caller has to look at the record as well.
  if (library.Load(libraryPath, map) == 0) {
    CVRKMessageStr().VRKMessageBox(VRKTovicLadderEditorMessages::kLibraryLoadFailed, VRKMessageMessages::kCaption);
    result.ok = 1;
    return result;
  }
  auto record = std::make_unique<CVRKUserFuncEntity>(map);
  record->SetUserFuncName(name);
  record->SetUserCmdString(anal.GetNmemonicText());
  for (int i = 0; i < library.GetOperandCount(); ++i) {
    CVRKDeviceEntity* d = library.GetDeviceEntity(i);
    anal.SetOperandDevice(i, d);
    record->AddOperand(d);
  }
  anal.MakeFuncEntities(record->GetHeader(), model);
  anal.MakeCallEntities(cells, model);

  int last = 0;
  for (CObject* o : libCells) {
    std::unique_ptr<CDiagramEntity> cell(static_cast<CDiagramEntity*>(o));
    if (!cell) continue;
    cell->SetParent(model->GetParent());
    cell->SetLineNo(cell->GetLineNo() + 1);
    last = cell->GetLineNo();
    record->AddBody(std::move(cell));
  }
  // The record owns the cells now, so the array must drop its old pointers.
  libCells.RemoveAll();

  if (CVRKAppCommand* cmd = Catalogue(map)) cmd->AppCommandAnal(QStringLiteral("RET"));
  std::unique_ptr<CDiagramEntity> ret = BoxCell(model, 0, 1, last + 1);
  if (ret) {
    ret->SetOutputFlag(1);
    ret->SetFirstCellFlag(1);
    ret->SetSymbolString(QStringLiteral("RET"));
    ret->SetCmdString(QStringLiteral("RET"));
    ret->SetNotInputFlag(1);
    ret->SetNotOutputFlag(1);
    ret->SetStartPosFlag(2);
    record->AddReturn(std::move(ret));
  }

  // Built only after header, body and return are in the record, because operand count, steps and
  // operand devices are all read from it. It takes the place of the temporary label deleted above.
  auto label = std::make_unique<CVRKLadderLabelData>();
  label->name = name;
  label->userFunc = 1;
  label->operandCount = record->GetOperandCount();
  int steps = 0;
  record->GetStepCount(steps);
  label->typeCode = steps;
  for (CObject* o : *record->GetOperand()) {
    auto* d = static_cast<CVRKDeviceEntity*>(o);
    label->operandDevices.Add(d);
    label->operandKinds.Add(d != nullptr && d->IsBitDevice() == 0 ? 1 : 0);
  }
  labels->AddLabel(std::move(label));

  record->SetCellSize(record->GetHeader()->GetSize());
  result.record = record.get();
  CVRKUserFuncManager* functions = program->GetUserFuncManager();
  // The plain pointer was saved first because Add may take the record over. If there is no manager
  // or it refuses, ownership passes to the caller instead; result.record points to the same record
  // in both cases.
  if (functions == nullptr || functions->Add(record) == 0) result.ownedRecord = std::move(record);
  result.ok = 1;
  return result;
}
