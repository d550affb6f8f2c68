// Analysis of one mnemonic line, comparison contact forms, download codes and
// step counts.

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/app_command/VRKAppCommandOperand.h"
#include "foundation/app_command/VRKInstructionCode.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "foundation/device_map/VRKOperandType.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/WordArray.h"

namespace {

using VRKInstructionCode::kCALL;
using VRKInstructionCode::kFCALL;

const char16_t* const kNotInput = u"The instruction has not been input.";
const char16_t* const kOperandCount = u"The numbers of operand are not correct.";
const char16_t* const kOperandIncorrect = u"The operand input is incorrect";
const char16_t* const kChannels = u"Channel values should be set each differently ";
const char16_t* const kNotRegistered = u"The user defined function has not been registered.";
const char16_t* const kBitArgument = u"The user defined function operand is not correct.";
const char16_t* const kWordArgument = u"The user defined function operand is not correct. ";

// The leading words of comparison contacts, double-word forms first.
const char* const kCompareWords[] = {"DLOAD", "DAND", "DOR", "LOAD", "AND", "OR"};

// A plain prefix test that respects case: "LOAD=" passes for LOAD, "load=" does not.
bool startsWithAny(const QString& line, std::initializer_list<const char*> words) {
  for (const char* word : words) {
    if (line.startsWith(QLatin1String(word))) return true;
  }
  return false;
}

// Puts the wanted word before rest, which the callers have already cut from the same line with
// GetCompareCommand. The single or double form of the line is kept: for MakeOR, "DAND= D0 D1"
// arrives with rest "= D0 D1" and becomes "DOR= D0 D1". A lower-case word is left alone, since the
// upper-casing comes only later, in anal_appcommand.
QString rewrite(const QString& line, const char* word, const char* doubleWord, const QString& rest) {
  if (startsWithAny(line, {"DLOAD", "DAND", "DOR"})) return QLatin1String(doubleWord) + rest;
  if (startsWithAny(line, {"LOAD", "AND", "OR"})) return QLatin1String(word) + rest;
  return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// State

void CVRKAppCommand::ClearCheckData() {
  m_wCommandID = 0;
  m_strCommandName.clear();
  m_strLineText.clear();
  m_strLabelName.clear();
  m_pCurrent = nullptr;
  m_nOperandCount = 0;
  // The borrowed pointers are dropped before m_operands destroys the objects.
  m_arrayOperand.RemoveAll();
  m_operands.clear();
  m_nTokenCount = 0;
  for (QString& token : m_strToken) token.clear();
  m_nLabelNo = -1;
  // Points into a record of the label manager, so it is kept for one analysis only.
  m_pLabelOperandKinds = nullptr;
  // The error text goes too, so a caller that still needs it must copy it first.
  m_strLastError.clear();
}

int CVRKAppCommand::Fail(const char16_t* message) {
  m_strLastError = QString::fromUtf16(message);
  return 0;
}

// m_operands owns the object and m_arrayOperand lists the same pointer. Both keep the order of the
// line, on which the normalised text, the download code and the operand indexes rest.
CVRKAppCommandOperand* CVRKAppCommand::AddOperand(std::unique_ptr<CVRKAppCommandOperand> operand) {
  CVRKAppCommandOperand* added = operand.get();
  m_arrayOperand.Add(added);
  m_operands.push_back(std::move(operand));
  return added;
}

// Treats the codes from kLABEL to kFUNC, both included, as one group whose first operand is a
// name. A code in this range takes the label path in the count check and the operand check.
int CVRKAppCommand::IsCallLabelCommand(int id) {
  return (id >= VRKInstructionCode::kLABEL && id <= VRKInstructionCode::kFUNC) ? 1 : 0;
}

int CVRKAppCommand::GetOperandCount() const {
  return IsCallLabelCommand(m_wCommandID) ? m_arrayOperand.GetSize() : m_nOperandCount;
}

CVRKUsedDeviceEntity* CVRKAppCommand::GetUsedDeviceEntity(int i) const {
  const auto* operand = static_cast<CVRKAppCommandOperand*>(m_arrayOperand.GetAt(i));
  return operand ? operand->GetUsedDeviceEntity() : nullptr;
}

int CVRKAppCommand::GetIsOutputCommand() const { return m_pCurrent ? m_pCurrent->GetIsOutputCommand() : 0; }

int CVRKAppCommand::GetIsOnlyThisCommand() const { return m_pCurrent ? m_pCurrent->GetIsOnlyThisCommand() : 0; }

// ---------------------------------------------------------------------------
// Analysis

int CVRKAppCommand::AppCommandAnal(const QString& line) {
  ClearCheckData();
  m_strLineText = line;
  if (anal_appcommand()) return 1;
  // A failed line describes no instruction: nothing of a half-done analysis
  // (an entry found before an operand failed) may pass for its result.
  const QString error = m_strLastError;
  // This wipes the error as well, hence the copy; the line and the error are put back afterwards.
  ClearCheckData();
  m_strLineText = line;
  m_strLastError = error;
  return 0;
}

int CVRKAppCommand::anal_appcommand() {
  // A line that is empty or holds only blanks gives no token.
  if (SpliteCommand() == 0) return Fail(kNotInput);

  // Only the instruction word is upper-cased. The operand tokens keep their case, because a label
  // name is used as written.
  m_strToken[0] = m_strToken[0].toUpper();
  m_strCommandName = m_strToken[0];
  // The first token is the instruction, so a line of four tokens looks for a definition with 3
  // operands.
  m_pCurrent = Find(m_strCommandName, m_nTokenCount - 1);
  if (m_pCurrent == nullptr) {
    // Replaces the text that Find has just set, so a failed analysis reports this one instead.
    m_strLastError =
        m_strCommandName + QStringLiteral(" Confirm whether the instruction grammar is correct or not.");
    return 0;
  }
  m_wCommandID = m_pCurrent->GetID();

  if (!CheckOperandCount()) return 0;
  if (!CheckAndSetOperandProperty()) return 0;

  m_strCommandName = m_pCurrent->GetName();
  // The line is rebuilt from the catalogue name and the operands' own texts, so extra blanks or a
  // display name in the input do not survive. GetStepCount compares its argument with this text.
  m_strLineText = m_strCommandName;
  for (const auto& operand : m_operands) m_strLineText += QLatin1Char(' ') + operand->GetTextDevice();
  // Needs a second pass, because the line is complete only once the last operand's text has been
  // added.
  for (const auto& operand : m_operands) operand->SetNmemonicCode(m_strLineText);
  return 1;
}

int CVRKAppCommand::SpliteCommand() {
  // Only the blank separates; runs of blanks count as one.
  const QString& text = m_strLineText;
  m_nTokenCount = 0;
  qsizetype i = 0;
  // Stopping at kMaxToken tokens keeps the index inside m_strToken, which has one slot more.
  while (i < text.size() && m_nTokenCount < kMaxToken) {
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i] != QLatin1Char(' ')) ++i;
    // After trailing blanks i equals start. Without this test they would add an empty token and
    // raise the operand count by one.
    if (i > start) m_strToken[static_cast<std::size_t>(m_nTokenCount++)] = text.mid(start, i - start);
  }
  return m_nTokenCount;
}

int CVRKAppCommand::CheckOperandCount() {
  m_nOperandCount = m_pCurrent->GetOpSize();
  if (!IsCallLabelCommand(m_wCommandID)) {
    if (m_nOperandCount != m_nTokenCount - 1) return Fail(kOperandCount);
    return 1;
  }

  // Labels and user functions: the record the first operand names. Without
  // a label manager no name is registered.
  CVRKLadderLabelData* label =
      (m_pLabelManager && m_nTokenCount >= 2) ? m_pLabelManager->GetEntity(m_strToken[1]) : nullptr;
  // An unregistered name is no error yet: CheckUserFunctionOperands accepts it as long as no
  // argument follows.
  if (label == nullptr) {
    m_nLabelNo = -1;
    m_strLabelName.clear();
    m_pLabelOperandKinds = nullptr;
    return 1;
  }
  // Two tokens are not arguments, the instruction and the name, so a record with 2 operands needs
  // a line of 4 tokens.
  if (label->operandCount != m_nTokenCount - 2) return Fail(kOperandCount);
  m_nLabelNo = label->labelNo;
  m_strLabelName = label->name;
  m_pLabelOperandKinds = &label->operandKinds;
  return 1;
}

// Analyses one token against the type the definition gives operand i. The token comes by reference
// because the analysis may change it, and later checks read the changed text. The operand joins
// the state only when it passes; otherwise its error text is copied out before the object is
// destroyed.
int CVRKAppCommand::IsUseForDevice(int i, QString& token) {
  if (token.size() > kMaxTokenLength) return Fail(kOperandIncorrect);
  auto operand = std::make_unique<CVRKAppCommandOperand>(m_pDeviceMap);
  if (!operand->AnalOperand(i, m_pCurrent->GetOperandType(i), token, m_pCurrent)) {
    m_strLastError = operand->GetLastError();
    return 0;
  }
  AddOperand(std::move(operand));
  return 1;
}

int CVRKAppCommand::CheckAndSetOperandProperty() {
  if (IsCallLabelCommand(m_wCommandID)) return CheckUserFunctionOperands();

  // CheckOperandCount has made sure that m_nOperandCount equals m_nTokenCount - 1, so i + 1 stays
  // on a filled token.
  for (int i = 0; i < m_nOperandCount; ++i) {
    if (!IsUseForDevice(i, m_strToken[static_cast<std::size_t>(i + 1)])) return 0;
  }
  // The operand analysis has taken a pointer's "*" off the channel tokens.
  if (m_strToken[0] == QLatin1String("MTIPT") && m_strToken[1] == m_strToken[3]) return Fail(kChannels);
  return 1;
}

// Builds operand 0 from the name and one more operand for each kind in the label record.
// CheckOperandCount must run first, as it sets m_nLabelNo and m_pLabelOperandKinds.
int CVRKAppCommand::CheckUserFunctionOperands() {
  if (m_nTokenCount < 2) return Fail(kOperandIncorrect);
  // The name goes into the project file's label table as written.
  if (const QString refusal = CVRKAppCommandOperand::LabelNameRefusal(m_strToken[1]); !refusal.isEmpty()) {
    m_strLastError = refusal;
    return 0;
  }

  CVRKAppCommandOperand* name = AddOperand(std::make_unique<CVRKAppCommandOperand>(m_pDeviceMap));
  name->SetOperandInfo(0, VRKOperandType::kLabel, m_strToken[1], m_pCurrent);

  if (m_pLabelOperandKinds == nullptr) {
    // A third token would be an argument, and without a record there is no kind to check it
    // against.
    if (m_nTokenCount >= 3) return Fail(kNotRegistered);
    m_nOperandCount = m_nTokenCount - 1;
    return 1;
  }

  // A registered name also carries its label number as the operand's value.
  name->SetValue(static_cast<qint64>(m_nLabelNo));
  const int kinds = m_pLabelOperandKinds->GetSize();
  for (int i = 0; i < kinds; ++i) {
    const int kind = m_pLabelOperandKinds->GetAt(i);
    auto operand = std::make_unique<CVRKAppCommandOperand>(m_pDeviceMap);
    // A kind other than bit or word is added without analysis, so operand i + 1 still stands for
    // kind i.
    if (kind == VRKOperandType::kBit || kind == VRKOperandType::kWord) {
      // A record with more kinds than its operand count finds no token for
      // the extra ones: an empty operand, which fails.
      const int t = i + 2;
      QString spare;
      QString& token = t < m_nTokenCount ? m_strToken[static_cast<std::size_t>(t)] : spare;
      // The operand's own error text is not passed on; the kind alone picks the message.
      if (token.size() > kMaxTokenLength || !operand->AnalOperand(i + 1, kind, token, m_pCurrent))
        return Fail(kind == VRKOperandType::kBit ? kBitArgument : kWordArgument);
    }
    AddOperand(std::move(operand));
  }
  // One more than the kinds, for the name: a record with 2 kinds gives 3 operands.
  m_nOperandCount = kinds + 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Comparison contact forms

QString CVRKAppCommand::GetCompareCommand(const QString& line) {
  // Cuts off the first word that matches, so "LOAD= D0 D1" gives "= D0 D1". A line without such a
  // word comes back whole, and rewrite then returns it unchanged too.
  for (const char* word : kCompareWords) {
    const QLatin1String w(word);
    if (line.startsWith(w)) return line.mid(w.size());
  }
  return line;
}

QString CVRKAppCommand::MakeLOAD(const QString& line) {
  return rewrite(line, "LOAD", "DLOAD", GetCompareCommand(line));
}

QString CVRKAppCommand::MakeOR(const QString& line) { return rewrite(line, "OR", "DOR", GetCompareCommand(line)); }

QString CVRKAppCommand::MakeAND(const QString& line) {
  return rewrite(line, "AND", "DAND", GetCompareCommand(line));
}

QString CVRKAppCommand::GetCommandString(const QString& line) {
  return AppCommandAnal(line) ? m_strLineText : QString();
}

QString CVRKAppCommand::GetCommandString(const QString& line, int form) {
  switch (form) {
    case 0: return GetCommandString(MakeLOAD(line));
    case 1: return GetCommandString(MakeOR(line));
    case 2: return GetCommandString(MakeAND(line));
    default: return GetCommandString(line);
  }
}

// ---------------------------------------------------------------------------
// Download code, mnemonic text, step count

QString CVRKAppCommand::GetDownloadCode() const {
  if (m_pCurrent == nullptr) return QString();
  QString code;
  // The reserved size only saves reallocations; it does not limit the code's length.
  code.reserve(4 + 12 * static_cast<qsizetype>(m_operands.size()));
  CVRKHexaConv::AppendHex(code, m_wCommandID, 4);
  for (const auto& operand : m_operands) code += operand->GetDownloadCode();
  return code;
}

QString CVRKAppCommand::GetNmemonicCode(const QString& line) {
  return AppCommandAnal(line) ? GetDownloadCode() : QString();
}

QString CVRKAppCommand::GetNmemonicCode(const QString& line, int /*unused*/) { return GetNmemonicCode(line); }

int CVRKAppCommand::GetStepCount() const {
  if (m_pCurrent == nullptr) return 0;
  if (m_wCommandID == kCALL || m_wCommandID == kFCALL) {
    // The name is the first operand, so 2 or more means at least one argument. The count is then
    // 5, however many arguments follow.
    return m_arrayOperand.GetSize() >= 2 ? 5 : m_pCurrent->GetStep();
  }
  const int step = m_pCurrent->GetStep();
  // A fixed count of 0 means that the steps depend on the devices used, so the step options
  // decide.
  return step != 0 ? step : m_pCurrent->GetStep(m_arrayOperand);
}

int CVRKAppCommand::GetStepCount(const QString& line) {
  // Only a successful analysis leaves an entry to count.
  if (m_pCurrent != nullptr && line == m_strLineText) return GetStepCount();
  return AppCommandAnal(line) ? GetStepCount() : 0;
}
