// The upload: the controller's texts of a program, its comments, variables
// and labels read back into the project. Every text comes from outside and is
// read only where it is wholly present.

#include <QByteArray>
#include <QObject>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/app_command/VRKAppCommand.h"
#include "foundation/app_command/VRKAppCommandEntity.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "foundation/shared_data/VRKLadderLabelData.h"
#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "foundation/shared_data/WordArray.h"
#include "ladder_editor/mnemonic/VRKBlockNmemonicData.h"
#include "ladder_editor/mnemonic/VRKLadderCmtNMManager.h"
#include "ladder_editor/mnemonic/VRKRealNmemonicData.h"
#include "ladder_editor/mnemonic/VRKTempRungManager.h"
#include "ladder_editor/mnemonic/VRKTovicLadderEditorMessages.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderCmtLine.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

namespace {

constexpr int kMaxField = 512;
// 128 digits make 64 bytes. ParsingLineComment stops with a message at the first longer field.
constexpr int kMaxLineCommentDigits = 128;
// Limits the code text kept in a record. The read position still moves by the full length of the
// instruction.
constexpr int kMaxCodeChars = 255;
constexpr int kLabelCount = 128;

void ShowMessage(int id) {
  const CVRKMessageStr messages;
  messages.VRKMessageBox(id, VRKMessageMessages::kCaption);
}

// A cursor over a text that reads a field only when it is wholly there.
class FieldTextReader {
 public:
  // The reader keeps a reference to the text, not a copy, so the byte array has to outlive it. The
  // callers hold it in a named local for that reason.
  explicit FieldTextReader(const QByteArray& text) : m_text(text) {}
  bool AtEnd() const { return m_pos >= m_text.size(); }
  // n hex digits as a number; false (nothing consumed) when the text ends
  // before them or one is no hex digit.
  bool Hex(int n, int& value) {
    if (m_text.size() - m_pos < n) return false;
    bool ok = false;
    // "000A" gives 10. When the conversion fails, value is already overwritten with 0 although the
    // position stays, so callers must test the result before they use the number.
    value = m_text.mid(m_pos, n).toInt(&ok, 16);
    if (!ok) return false;
    m_pos += n;
    return true;
  }
  bool Skip(int n) {
    if (m_text.size() - m_pos < n) return false;
    m_pos += n;
    return true;
  }
  bool Char(char& c) {
    if (AtEnd()) return false;
    c = m_text.at(m_pos++);
    return true;
  }
  // A field up to CR; 0 consumed means the text ended.
  int Field(QString& field) {
    // The count includes the CR, so an empty field still consumes 1 and differs from the end of
    // the text. A zero byte at the position also gives 0, which the callers take as the end.
    const int used = CVRKLadderCmtNMManager::GetTextCr(m_text.constData() + m_pos, m_text.size() - m_pos, field);
    m_pos += used;
    return used;
  }

 private:
  const QByteArray& m_text;
  qsizetype m_pos = 0;
};

// Hex digit pairs as bytes; a stray odd digit or a non-digit pair ends them.
QByteArray HexBytes(const QString& digits) {
  QByteArray out;
  // Stopping at i + 1 leaves an odd last digit out: "414" gives the single byte 0x41.
  for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
    bool ok = false;
    const int v = digits.mid(i, 2).toInt(&ok, 16);
    if (!ok) break;
    out.append(static_cast<char>(v));
  }
  return out;
}

// The temporary cell of a basic instruction; null for ids without one.
std::unique_ptr<CDiagramEntity> BasicCell(int id) {
  // The ids 0x1n, 0x2n and 0x3n with the same last digit share one cell class. The cell serves as
  // a model: its ladder code and pointer go to MakeAttrIOPoint, and ReadProgramCodes frees it
  // right after.
  switch (id) {
    case 0x10:
    case 0x20:
    case 0x30: return std::make_unique<CVRKLadderEntityOpen>();
    case 0x11:
    case 0x21:
    case 0x31: return std::make_unique<CVRKLadderEntityNOpen>();
    case 0x12:
    case 0x22:
    case 0x32: return std::make_unique<CVRKLadderEntityUpPulse>();
    case 0x13:
    case 0x23:
    case 0x33: return std::make_unique<CVRKLadderEntityDownPulse>();
    case 0x40: return std::make_unique<CVRKLadderEntityCoil>();
    case 0x41: return std::make_unique<CVRKLadderEntityCoilP>();
    case 0x42: return std::make_unique<CVRKLadderEntityCoilF>();
    case 0x43: return std::make_unique<CVRKLadderEntitySet>();
    case 0x44: return std::make_unique<CVRKLadderEntityReset>();
    default: return nullptr;
  }
}

}  // namespace

int CVRKLadderCmtNMManager::GetTextCr(const char* text, qsizetype length, QString& field) {
  // The result is the number of characters consumed, CR included, not the length of the field. For
  // 600 characters and a CR the field holds 512 and the result is 601. The limit stays one below
  // the largest int so that counting the CR cannot overflow the result.
  field.clear();
  if (text == nullptr || length <= 0) return 0;
  // The field runs to its CR (or a zero byte, or the text's end). Its first
  // kMaxField characters are kept; the rest of a longer one is passed over
  // with it, so that the next field never starts inside this one (a rung
  // comment of 256 bytes fills the 512 characters exactly).
  const qsizetype limit = std::min<qsizetype>(length, std::numeric_limits<int>::max() - 1);
  qsizetype i = 0;
  while (i < limit && text[i] != '\0' && text[i] != '\r') ++i;
  field = QString::fromLatin1(text, std::min<qsizetype>(i, kMaxField));
  if (i < limit && text[i] == '\r') ++i;
  return static_cast<int>(i);
}

// This overload measures the text with strlen, so the text must end in a zero byte.
int CVRKLadderCmtNMManager::GetTextCr(const char* text, QString& field) {
  if (text == nullptr) {
    field.clear();
    return 0;
  }
  return GetTextCr(text, static_cast<qsizetype>(std::strlen(text)), field);
}

// Replaces the digits in place and returns the new length: "4142" becomes "AB" and gives 2. The
// bytes are read as Latin-1, while the upload parsers pass theirs through WideFromMultiByte.
int CVRKLadderCmtNMManager::ConvertHexaCodeToComment(QString& text) {
  const QByteArray bytes = HexBytes(text);
  text = QString::fromLatin1(bytes);
  return static_cast<int>(text.size());
}

int CVRKLadderCmtNMManager::ParsingProjectCheckSum(QObject* /*progress*/, const QString& /*text*/) { return 1; }

int CVRKLadderCmtNMManager::ParsingUploadData(QObject* progress, int kind, const QStringList* texts,
                                              CVRKDataArray* variables) {
  // No texts, an empty text and a kind outside 1 to 7 count as success, as do kinds 2 and 7, which
  // reach the default case. Kinds 3 and 4 look up their step numbers in the block list, so the
  // program they belong to has to be parsed before them.
  if (texts == nullptr) return 1;
  // The pieces are joined with nothing between them, so a field may begin in one piece and end in
  // the next.
  const QString text = texts->join(QString());
  if (text.isEmpty() || kind < 1 || kind > 7) return 1;
  switch (kind) {
    case 1: return ParsingProgram(progress, text);
    case 3: return ParsingLineComment(progress, text);
    case 4: return ParsingRungComment(progress, text);
    case 5: return ParsingVariable(progress, text, variables);
    case 6: return ParsingLabel(progress, text);
    default: return 1;
  }
}

// Works in two phases: the whole text is read into records first, and the project is rebuilt from
// them only if that succeeded. A refused text therefore leaves the present blocks and grid lines
// standing.
int CVRKLadderCmtNMManager::ParsingProgram(QObject* progress, const QString& text) {
  if (text.isEmpty()) return 1;
  CObArray parsed;
  if (ReadProgramCodes(progress, text, parsed, true) == 0) return 0;
  // BuildUploadData takes the records over: it deletes each one after use and empties the array.
  const int result = BuildUploadData(&parsed);
  for (CObject* o : parsed) delete o;
  return result;
}

// Turns the code text into instruction records by letting the command object parse one instruction
// at a time. On failure nothing is added to records and 0 is returned. With bindLabels false, the
// operand devices that reading gave to labels are taken away again even on success.
int CVRKLadderCmtNMManager::ReadProgramCodes(QObject* progress, const QString& text, CObArray& records,
                                             bool bindLabels) {
  if (text.size() < 4 || m_pAppCommand == nullptr) return 0;
  const QByteArray code = text.toLatin1();
  if (progress != nullptr) {
    kv::send<kv::wm::UM_PROGRESS_RANGE>(progress, 0, code.size());
    kv::send<kv::wm::UM_PROGRESS_RESET>(progress);
  }
  // Records collect here first, so the caller's array receives either the complete program or
  // nothing.
  CObArray parsed;
  auto dropAll = [&parsed]() {
    for (CObject* o : parsed) delete o;
    parsed.RemoveAll();
  };
  // Reading a function definition gives the function its operand devices;
  // a text refused further on leaves the label table as it was.
  std::vector<CVRKLadderLabelData*> unbound;
  // Labels that already have operand devices are left off the list, so undoing the read cannot
  // clear devices that were there before it.
  if (const CVRKLadderLabelManager* labels = m_pAppCommand->GetLabelManager()) {
    for (const auto& label : labels->GetArray())
      if (label != nullptr && label->operandDevices.IsEmpty()) unbound.push_back(label.get());
  }
  const auto unbind = [&unbound]() {
    for (CVRKLadderLabelData* label : unbound) label->operandDevices.RemoveAll();
  };
  qsizetype pos = 0;
  while (pos < code.size()) {
    // The command object holds the decoded instruction until its next parse, so everything needed
    // from it is copied into the record within this round. A length below 1 would keep the loop at
    // the same place, and one beyond the remaining text would carry pos past the end; both refuse
    // the whole program.
    const int used = m_pAppCommand->ParsingProgram(code.constData() + pos);
    if (used < 1 || used > code.size() - pos) {
      dropAll();
      unbind();
      return 0;
    }
    if (progress != nullptr) kv::send<kv::wm::UM_PROGRESS_STEP>(progress, used, used);
    auto rec = std::make_unique<CVRKRealNmemonicData>();
    const int id = m_pAppCommand->GetCommandID();
    rec->SetCommandID(id);
    rec->SetCommandName(m_pAppCommand->GetCommandName());
    rec->SetOperandCount(m_pAppCommand->GetOperandCount());
    rec->SetStepCount(m_pAppCommand->GetStepCount());
    rec->IsOutputCommand(m_pAppCommand->GetIsOutputCommand());
    rec->IsOnlyThisCommand(m_pAppCommand->GetIsOnlyThisCommand());
    rec->SetNmemonicCode(m_pAppCommand->GetNmemonicCode());
    const QByteArray own = code.mid(pos, std::min(used, kMaxCodeChars));
    rec->SetDownloadCode(QString::fromLatin1(own));

    const CVRKAppCommandEntity* entry = m_pAppCommand->GetAppCommandEntity();
    // Type 0, also used when there is no entry, gets no cells. Type 1 takes its model from
    // BasicCell and stays without cells if the id has none. Other types use an application command
    // cell, except 0xA06, which has a cell class of its own.
    const int type = entry != nullptr ? entry->GetCommandType() : 0;
    CObArray cells;
    if (type == 1) {
      if (std::unique_ptr<CDiagramEntity> model = BasicCell(id))
        m_pAppCommand->MakeAttrIOPoint(model->GetLadderCode(), nullptr, model.get(), cells);
    } else if (type != 0) {
      std::unique_ptr<CDiagramEntity> model;
      if (id == 0xA06)
        model = std::make_unique<CVRKLadderEntityReverse>();
      else
        model = std::make_unique<CVRKLadderEntityAppCmd>();
      m_pAppCommand->MakeAttrCommand(model.get(), cells);
    }
    if (cells.GetSize() > 0) {
      rec->SetDiagramEntity(cells);
      rec->SetDeleteDiagramEntity(1);
      auto* first = dynamic_cast<CDiagramEntity*>(cells.GetAt(0));
      if (first != nullptr) {
        rec->SetLadderHeight(first->GetLineCnt());
        rec->SetLadderWidth(first->GetColCnt());
        // positions lists indexes into cells, while k is the operand number. With positions 2 and
        // 5, operand 0 is cell 2 and operand 1 is cell 5. An entry without a cell is skipped and
        // the later operands keep their numbers.
        CWordArray positions;
        m_pAppCommand->GetOperandPos(first, positions);
        for (int k = 0; k < positions.GetSize(); ++k) {
          auto* cell = dynamic_cast<CDiagramEntity*>(cells.GetAt(positions.GetAt(k)));
          if (cell == nullptr) continue;
          rec->AddOperandCellIndex(positions.GetAt(k));
          rec->SetUsedDeviceEntity(k, cell->GetUsedDeviceEntity());
          rec->SetOpName(k, cell->GetUsedDeviceEntity()->GetTextDevice());
        }
      }
    }
    // Reads four hex digits at the given offset, so ids 0x900 to 0x905 use characters 8 to 11 and
    // 0x920 uses 16 to 19. The length test matters because mid returns a shorter piece at the end
    // of the text, which would still convert to a wrong number.
    const auto refAt = [&](int at) {
      bool ok = false;
      const int v = own.mid(at, 4).toInt(&ok, 16);
      if (own.size() >= at + 4 && ok) rec->SetReferenceNo(v);
    };
    if (id >= 0x900 && id <= 0x905)
      refAt(8);
    else if (id == 0x920)
      refAt(16);
    parsed.Add(rec.release());
    // Advances by used and not by the length of own, which is cut at 255 characters; otherwise the
    // next parse would start inside a long instruction.
    pos += used;
  }
  if (!bindLabels) unbind();
  // The records now belong to the caller, who has to delete them.
  for (CObject* o : parsed) records.Add(o);
  parsed.RemoveAll();
  return 1;
}

// Lays the instructions out as rungs in a temporary builder, then replaces all that the project
// holds: old rungs go, the new blocks are put in from index 0, the grid lines are written and the
// data list is rebuilt. The result is 1 even if an instruction could not be placed; the user is
// told by message instead.
int CVRKLadderCmtNMManager::BuildUploadData(CObArray* instructions) {
  CTempRungManager builder(0);
  builder.SetDiagramEntityContainer(m_pContainer);
  builder.SetLadderCmtManager(m_pGrid);
  builder.SetLadderCmtNMManager(this);
  builder.SetColumnCount(m_pGrid != nullptr ? m_pGrid->GetColumnCount() : 32);
  QString firstUnhandled;
  if (instructions != nullptr) {
    for (int i = 0; i < instructions->GetSize(); ++i) {
      auto* rec = dynamic_cast<CVRKRealNmemonicData*>(instructions->GetAt(i));
      if (rec == nullptr) continue;
      // Only the first instruction that fails is remembered, so one message appears however many
      // fail. A nameless one is noted as "?", because an empty string here means that nothing
      // failed.
      if (builder.AddCommand(i, rec, 1) == 0 && firstUnhandled.isEmpty()) {
        firstUnhandled = rec->GetCommandName();
        if (firstUnhandled.isEmpty()) firstUnhandled = QStringLiteral("?");
      }
      // The record is gone after this line, so the builder must not hold on to its pointer.
      delete rec;
      instructions->SetAt(i, nullptr);
    }
    instructions->RemoveAll();
  }
  builder.RelocateToLine(0);
  RemoveRungs(-1, -1);
  if (builder.GetBlockCount() > 0) InsertRungs(0, builder.TakeBlocks());
  const int lines = builder.GetUsedLineCount();
  if (lines > 0 && m_pGrid != nullptr) builder.ReplaceLadderLines(0, lines, m_pGrid);
  RebuildDataList();
  if (!firstUnhandled.isEmpty()) {
    const CVRKMessageStr messages;
    QString text;
    messages.GetMessageFromXML(text, QString::number(VRKTovicLadderEditorMessages::kInstructionNotDrawable));
    messages.VRKMessageBox(text.replace(QStringLiteral("%s"), firstUnhandled), VRKMessageMessages::kCaption);
  }
  return 1;
}

// Each entry is four hex digits of step number, then the comment as hex digits up to a CR:
// "000A4142" and a CR puts "AB" on step 10. An incomplete entry ends the reading with success. An
// overlong one returns 0, and comments set before it remain.
int CVRKLadderCmtNMManager::ParsingLineComment(QObject* /*progress*/, const QString& text) {
  const QByteArray bytes = text.toLatin1();
  FieldTextReader r(bytes);
  while (!r.AtEnd()) {
    int step = 0;
    if (!r.Hex(4, step)) return 1;
    QString field;
    if (r.Field(field) == 0) return 1;
    if (field.size() > kMaxLineCommentDigits) {
      ShowMessage(VRKTovicLadderEditorMessages::kUploadLineCommentTooLong);
      return 0;
    }
    const QString comment = WideFromMultiByte(HexBytes(field));
    for (int b = 0; b < m_list.GetSize(); ++b) {
      CVRKBlockNmemonicData* block = m_list.GetBlockNmemonicDataFromIndex(b);
      // The first block that contains the step ends the search, even if it has no item for that
      // step. A step that lies in no block drops its comment without a message.
      if (block == nullptr || block->IsInStepNo(step) == 0) continue;
      if (CVRKRealNmemonicData* data = block->GetItemByStepNo(step)) data->SetLineComment(comment);
      break;
    }
  }
  return 1;
}

// Each entry is four hex digits of step number, one character passed over, and the comment's hex
// digits up to a CR. The comment becomes a grid line and a block of its own in front of the rung
// holding the step, and what follows moves down one line.
int CVRKLadderCmtNMManager::ParsingRungComment(QObject* /*progress*/, const QString& text) {
  const QByteArray bytes = text.toLatin1();
  FieldTextReader r(bytes);
  while (!r.AtEnd()) {
    int step = 0;
    if (!r.Hex(4, step) || !r.Skip(1)) return 1;
    QString field;
    if (r.Field(field) == 0) return 1;
    const QString comment = WideFromMultiByte(HexBytes(field));
    const int count = m_list.GetSize();
    int at = -1;
    for (int b = 0; b < count; ++b) {
      const CVRKBlockNmemonicData* block = m_list.GetBlockNmemonicDataFromIndex(b);
      // Comment blocks are passed over so that one placed earlier for the same step is not taken
      // for the rung. A second comment for a step therefore lands between the first one and the
      // rung.
      if (block->IsRungCommentBlock() == 0 && block->IsInStepNo(step) != 0) {
        at = b;
        break;
      }
    }
    const auto lineAfterRungBefore = [this](int before) {
      for (int b = before - 1; b >= 0; --b) {
        const CVRKBlockNmemonicData* block = m_list.GetBlockNmemonicDataFromIndex(b);
        if (block->GetBlockKind() != CVRKBlockNmemonicData::kKindPlain) return block->GetBlockEndLineNo() + 1;
      }
      return -1;
    };
    int line = 0;
    if (at >= 0) {
      const CVRKBlockNmemonicData* block = m_list.GetBlockNmemonicDataFromIndex(at);
      if (block->GetBlockKind() != CVRKBlockNmemonicData::kKindPlain)
        line = block->GetBlockStartLineNo();
      else
        line = std::max(lineAfterRungBefore(at), 0);
    } else {
      // The step lies in no block, so the comment goes behind the last one. With no rung to stand
      // after, the upload of comments stops with a message.
      at = count;
      line = lineAfterRungBefore(count);
      if (line < 0) {
        ShowMessage(VRKTovicLadderEditorMessages::kUploadNoRungForComment);
        return 0;
      }
    }
    if (m_pGrid != nullptr) {
      CObArray lines;
      auto* l = new CVRKLadderCmtLine;
      l->SetSize(40);
      l->SetLineKind(1);
      l->SetRungComment(comment);
      l->SetStartStepNo(step);
      for (int v = 0; v < CVRKLadderCmtLine::kViewCount; ++v) {
        l->SetWALineNo(v, 1);
        l->SetWALineCount(v, 1);
        l->SetWABlkLineCount(v, 1);
      }
      lines.Add(l);
      m_pGrid->InsertLine(line, 0, &lines);
    }
    auto block = std::make_unique<CVRKBlockNmemonicData>();
    block->SetBlockKind(CVRKBlockNmemonicData::kKindRungComment);
    block->SetBlockStartLineNo(line);
    block->SetBlockEndLineNo(line);
    block->SetBlockStartStepNo(step);
    // A comment takes up no program steps, so the step numbers of the rungs behind it stay as they
    // are.
    block->SetBlockStepCount(0);
    block->SetRungComment(comment);
    for (int b = at; b < m_list.GetSize(); ++b) {
      CVRKBlockNmemonicData* later = m_list.GetBlockNmemonicDataFromIndex(b);
      if (later->GetBlockKind() == CVRKBlockNmemonicData::kKindPlain) continue;
      later->SetBlockStartLineNo(later->GetBlockStartLineNo() + 1);
      later->SetBlockEndLineNo(later->GetBlockEndLineNo() + 1);
      // Its instructions stand where their cells went: one line down.
      for (int k = 0; k < later->GetDataCount(); ++k) {
        CVRKRealNmemonicData* data = later->GetAtData(k);
        if (data == nullptr) continue;
        if (data->GetLineNo() >= line) data->SetLineNo(data->GetLineNo() + 1);
        if (data->GetLinkLineNo() >= line) data->SetLinkLineNo(data->GetLinkLineNo() + 1);
      }
    }
    VRKBlockVector one;
    one.push_back(std::move(block));
    InsertRungs(at, std::move(one));
    RebuildDataList();
  }
  return 1;
}

// Each entry is two hex digits of device code, two characters passed over, four hex digits of
// address, one more passed over, then name and comment as hex digits, each ending in a CR.
int CVRKLadderCmtNMManager::ParsingVariable(QObject* /*progress*/, const QString& text, CVRKDataArray* variables) {
  const QByteArray bytes = text.toLatin1();
  FieldTextReader r(bytes);
  while (!r.AtEnd()) {
    int code = 0;
    int address = 0;
    if (!r.Hex(2, code) || !r.Skip(2) || !r.Hex(4, address) || !r.Skip(1)) return 1;
    QString name;
    QString comment;
    if (r.Field(name) == 0) return 1;
    if (r.Field(comment) == 0) return 1;
    CVRKDeviceEntity* device = m_pDeviceMap != nullptr ? m_pDeviceMap->GetDeviceEntity(code, address) : nullptr;
    // Both fields are consumed before this test, so an unknown device is skipped and the next
    // entry still starts at the right place.
    if (device == nullptr) continue;
    device->SetVariable(WideFromMultiByte(HexBytes(name)));
    device->SetComment(WideFromMultiByte(HexBytes(comment)));
    if (variables != nullptr) variables->Add(device);
  }
  return 1;
}

// Each entry is two hex digits of label number, two of operand count, one '0' or '1' per operand,
// and the name up to a CR. "050210AB" and a CR gives label 5 with two operands of kinds 1 and 0,
// named "AB". A count above 0 makes it a user function. Labels added before a refused entry stay
// in the table.
int CVRKLadderCmtNMManager::ParsingLabel(QObject* /*progress*/, const QString& text) {
  CVRKLadderLabelManager* labels = m_pAppCommand != nullptr ? m_pAppCommand->GetLabelManager() : nullptr;
  const QByteArray bytes = text.toLatin1();
  FieldTextReader r(bytes);
  while (!r.AtEnd()) {
    int number = 0;
    int count = 0;
    if (!r.Hex(2, number) || !r.Hex(2, count)) return 1;
    auto label = std::make_unique<CVRKLadderLabelData>();
    label->labelNo = number;
    label->operandCount = count;
    label->userFunc = count != 0 ? 1 : 0;
    for (int k = 0; k < count; ++k) {
      char c = 0;
      if (!r.Char(c)) {
        ShowMessage(VRKTovicLadderEditorMessages::kUploadLabelNameMissing);
        return 0;
      }
      if (c != '0' && c != '1') {
        ShowMessage(VRKTovicLadderEditorMessages::kUploadBadLabel);
        return 0;
      }
      label->operandKinds.Add(c == '1' ? 1 : 0);
    }
    QString name;
    // An empty name that has its CR consumes one character and passes; the message appears when
    // nothing is left to read.
    if (r.Field(name) == 0) {
      ShowMessage(VRKTovicLadderEditorMessages::kUploadLabelNameMissing);
      return 0;
    }
    // The label table holds numbers 0 to 127, each once.
    if (number >= kLabelCount || (labels != nullptr && labels->CheckLabelNo(number) != 0)) {
      ShowMessage(VRKTovicLadderEditorMessages::kUploadBadLabel);
      return 0;
    }
    // The name is plain text here, not hex digits. Going back to Latin-1 restores the original
    // bytes, which are then decoded in the code page.
    label->name = WideFromMultiByte(name.toLatin1());
    label->typeCode = label->userFunc != 0 ? CVRKLadderLabelData::kTypeUserFunc : CVRKLadderLabelData::kTypeLabel;
    if (labels != nullptr) labels->AddLabel(number, std::move(label));
  }
  return 1;
}
