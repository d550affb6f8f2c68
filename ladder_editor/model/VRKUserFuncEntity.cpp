/*
 * Turns a user function into a flat binary block and back, builds the hex text that calls it at a
 * given step, and keeps such functions in a list searched by name. A bounded writer and reader
 * walk the block in one fixed field order, so MakeUserFuncToBin and ParsingBinToUserFunc must
 * change together. Both carry a sticky ok flag, which lets a run of fields be checked once at its
 * end. Operand devices are borrowed from the device map, while cells belong to their function and
 * functions to the manager. Operands must be in place before SetRealStepNo, which reads them to
 * build the call text.
 */
#include "ladder_editor/model/VRKUserFuncEntity.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>
#include <vector>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/VRKLadderEntity.h"
#include "ladder_editor/model/VRKUserFuncManager.h"
#include "platform/codepage.h"

namespace {

// Deletes the elements before emptying the array, as the array holds bare pointers whose cells the
// record owns.
void DeleteCells(CObArray& cells) {
  for (CObject* cell : cells) delete cell;
  cells.RemoveAll();
}

constexpr int kShortNameSize = 16;
constexpr int kTextSize = 128;

// A bounded writer and reader over a caller's buffer.
struct Writer {
  char* data;
  int size;
  int pos = 0;
  bool ok = true;
  void Bytes(const char* src, int n) {
    // Compares with the room left rather than adding n to pos, so a huge n cannot overflow. With
    // size 12 and pos 10, a 4-byte write fails, and every later write is then refused too.
    if (!ok || n < 0 || n > size - pos) {
      ok = false;
      return;
    }
    if (n > 0) std::memcpy(data + pos, src, static_cast<std::size_t>(n));
    pos += n;
  }
  void Text(const QString& text, int width) {
    // Cuts to width - 1 bytes so that at least one zero ends the field: at width 16, a 20-byte
    // name keeps 15 bytes and a 3-byte name gets 13 zeros.
    QByteArray bytes = MultiByteFromWide(text).left(width - 1);
    bytes.append(QByteArray(width - bytes.size(), '\0'));
    Bytes(bytes.constData(), width);
  }
  void Int(int v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    Bytes(b, 4);
  }
};

struct Reader {
  const char* data;
  int size;
  int pos = 0;
  bool ok = true;
  bool Has(int n) const { return ok && n >= 0 && n <= size - pos; }
  QByteArrayView Bytes(int n) {
    if (!Has(n)) {
      ok = false;
      return {};
    }
    QByteArrayView v(data + pos, n);
    pos += n;
    return v;
  }
  // A failed read gives 0, which is also a valid value, so callers must test ok before they trust
  // it.
  int Int() {
    QByteArrayView v = Bytes(4);
    return ok ? qFromLittleEndian<qint32>(v.data()) : 0;
  }
  QString Text(int width) {
    QByteArrayView v = Bytes(width);
    return ok ? WideFromMultiByte(v.toByteArray()) : QString();
  }
};

bool WriteCells(Writer& w, CObArray& cells) {
  std::vector<QByteArray> records;
  for (CObject* o : cells) {
    auto* cell = dynamic_cast<CDiagramEntity*>(o);
    // Elements of another class are skipped before counting, which is why the count written below
    // comes from the collected records and not from the array size.
    if (cell == nullptr) continue;
    QByteArray record(kCellRecordSize, '\0');
    const int length = cell->CreateBinFromEntity(record);
    if (length <= 0 || length > record.size()) return false;
    record.truncate(length);
    records.push_back(record);
  }
  w.Int(static_cast<int>(records.size()));
  for (const QByteArray& r : records) w.Bytes(r.constData(), static_cast<int>(r.size()));
  return w.ok;
}

// The cell kinds a function record holds.
std::unique_ptr<CDiagramEntity> CellForCode(int code) {
  switch (code) {
    case kLadderVHLine: case kLadderOpen: case kLadderNotOpen: case kLadderReverse:
    case kLadderCoil: case kLadderCoilP: case kLadderCoilF:
    case kLadderAppCmd: case kLadderAppCmdInput: case kLadderAppCmdLabel:
    case kLadderUpPulse: case kLadderDownPulse: case kLadderSet: case kLadderReset:
    case kLadderUserFunction:
      return CreateLadderEntity(code);
    default:
      return nullptr;
  }
}

// Reads a counted list of cell records; false on a bad count or a record
// past the buffer.
bool ReadCells(Reader& r, CVRKDeviceContainer* deviceMap, std::vector<std::unique_ptr<CDiagramEntity>>& out) {
  const int count = r.Int();
  // Bounds the count by the whole records the remaining bytes can hold, so a corrupt count is
  // refused before the loop starts.
  if (!r.ok || count < 0 || count > (r.size - r.pos) / kCellRecordSize) return false;
  for (int i = 0; i < count; ++i) {
    QByteArrayView record = r.Bytes(kCellRecordSize);
    if (!r.ok) return false;
    int code = 0;
    int command = 0;
    // A record with no usable code, or of a kind not held here, is dropped without failing the
    // block; its bytes are already consumed, so the next record still lines up.
    if (CDiagramEntity().GetLadderCodeFromBin(code, command, record) == 0 || code == 0) continue;
    std::unique_ptr<CDiagramEntity> cell = CellForCode(code);
    if (!cell || cell->ParsingEntityFromBin(record) == 0) continue;
    cell->MakeDeviceEntity(deviceMap);
    out.push_back(std::move(cell));
  }
  return true;
}

}  // namespace

CVRKUserFuncEntity::~CVRKUserFuncEntity() {
  DeleteCells(m_header);
  DeleteCells(m_body);
  DeleteCells(m_return);
}

void CVRKUserFuncEntity::Add(CObArray& cells, std::unique_ptr<CDiagramEntity> cell) {
  if (cell) cells.Add(cell.release());
}

void CVRKUserFuncEntity::AddOperand(CVRKDeviceEntity* device) { m_operands.Add(device); }

// Step 18 gives "0104FF000012" before the operand codes. The text takes the low 16 bits of the
// step, while m_nRealStepNo keeps the full value. Operands added afterwards do not appear until
// this is called again.
void CVRKUserFuncEntity::SetRealStepNo(int step) {
  m_nSetRealStepNo = 1;
  m_nRealStepNo = step;
  m_strCallCode = QString::asprintf("%04X%02X%02X%04X", 0x104, 0xFF, 0, static_cast<unsigned>(step) & 0xFFFFu);
  for (CObject* o : m_operands) {
    if (auto* device = dynamic_cast<CVRKDeviceEntity*>(o)) m_strCallCode += device->GetDownloadCode(0, 0);
  }
}

int CVRKUserFuncEntity::GetNmemonicCode(QString& out) const {
  if (m_nSetRealStepNo == 0) {
    out.clear();
    return 0;
  }
  out = m_strCallCode;
  return 1;
}

int CVRKUserFuncEntity::MakeUserFuncToBin(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  Writer w{buffer, size};
  w.Text(m_strName, kShortNameSize);
  // The name goes out twice, in a short field and in a long one; the parser skips the short field
  // and takes the long one.
  w.Text(m_strName, kTextSize);
  w.Int(m_operands.GetSize());
  for (CObject* o : m_operands) {
    auto* device = dynamic_cast<CVRKDeviceEntity*>(o);
    // An element that is no device still writes a pair of zeros, keeping the pairs equal to the
    // count written above.
    w.Int(device ? device->GetCode() : 0);
    w.Int(device ? device->GetAddr() : 0);
  }
  w.Text(m_strCallCode, kTextSize);
  w.Int(m_nStepCount);
  w.Int(m_nSetRealStepNo);
  w.Int(m_nRealStepNo);
  // WriteCells takes its array by non-const reference, so the const record has to be cast for the
  // three calls.
  auto* self = const_cast<CVRKUserFuncEntity*>(this);
  if (!WriteCells(w, self->m_header) || !WriteCells(w, self->m_body) || !WriteCells(w, self->m_return)) return 0;
  return w.ok ? w.pos : 0;
}

// Operands and cells are appended to those already held, whereas the name, call text and step
// fields are replaced, so parse into an empty record.
int CVRKUserFuncEntity::ParsingBinToUserFunc(const char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  Reader r{buffer, size};
  r.Bytes(kShortNameSize);
  const QString name = r.Text(kTextSize);
  const int n = r.Int();
  // Each operand takes 8 bytes, two 4-byte integers: with 20 bytes left, a count of 2 passes and 3
  // is refused.
  if (!r.ok || n < 0 || n > (r.size - r.pos) / 8) return 0;
  std::vector<CVRKDeviceEntity*> operands;
  for (int i = 0; i < n; ++i) {
    const int code = r.Int();
    const int addr = r.Int();
    // Skips after both integers are read, so the position stays right even without a device map.
    if (m_pDeviceContainer == nullptr) continue;
    if (CVRKDeviceEntity* d = m_pDeviceContainer->GetDeviceEntity(code, addr)) operands.push_back(d);
  }
  const QString callCode = r.Text(kTextSize);
  const int stepCount = r.Int();
  const int flag = r.Int();
  const int step = r.Int();
  if (!r.ok) return 0;
  // Cells wait in local lists until all three have been read; on failure these lists free them and
  // the record stays untouched.
  std::vector<std::unique_ptr<CDiagramEntity>> header, body, ret;
  if (!ReadCells(r, m_pDeviceContainer, header) || !ReadCells(r, m_pDeviceContainer, body) ||
      !ReadCells(r, m_pDeviceContainer, ret))
    return 0;
  m_strName = name;
  for (CVRKDeviceEntity* d : operands) m_operands.Add(d);
  m_strCallCode = callCode;
  m_nStepCount = stepCount;
  m_nSetRealStepNo = flag;
  m_nRealStepNo = step;
  for (auto& c : header) AddHeader(std::move(c));
  for (auto& c : body) AddBody(std::move(c));
  for (auto& c : ret) AddReturn(std::move(c));
  return r.pos;
}

// ---------------------------------------------------------------------------

CVRKUserFuncManager::~CVRKUserFuncManager() { RemoveAll(); }

int CVRKUserFuncManager::Add(std::unique_ptr<CVRKUserFuncEntity>& record) {
  // The test comes before release(), so a refused record is still owned by the caller's pointer.
  if (!record || Find(record->GetUserFuncName())) return 0;
  m_records.Add(record.release());
  return 1;
}

int CVRKUserFuncManager::Find(const QString& name) const { return GetUserFunc(name) != nullptr ? 1 : 0; }

CVRKUserFuncEntity* CVRKUserFuncManager::GetUserFunc(const QString& name) const {
  for (CObject* o : m_records) {
    auto* f = static_cast<CVRKUserFuncEntity*>(o);
    if (f != nullptr && f->GetUserFuncName() == name) return f;
  }
  return nullptr;
}

CVRKUserFuncEntity* CVRKUserFuncManager::GetAt(int i) const {
  return static_cast<CVRKUserFuncEntity*>(m_records.GetAt(i));
}

// The cell size is not part of the binary block, so a newly created and parsed record counts as 0
// here until SetCellSize is called.
int CVRKUserFuncManager::GetMaxCellSize() const {
  int largest = 0;
  for (CObject* o : m_records) {
    if (auto* f = static_cast<CVRKUserFuncEntity*>(o)) largest = std::max(largest, f->GetCellSize());
  }
  return largest;
}

int CVRKUserFuncManager::Remove(const QString& name) {
  for (int i = 0; i < m_records.GetSize(); ++i) {
    auto* f = static_cast<CVRKUserFuncEntity*>(m_records.GetAt(i));
    if (f != nullptr && f->GetUserFuncName() == name) {
      // Takes the pointer out of the list before deleting the record, and returns at once because
      // the later indexes have shifted.
      m_records.RemoveAt(i);
      delete f;
      return 1;
    }
  }
  return 0;
}

void CVRKUserFuncManager::RemoveAll() {
  for (CObject* o : m_records) delete o;
  m_records.RemoveAll();
}

int CVRKUserFuncManager::SetRealStepNo(const QString& name, int step) {
  CVRKUserFuncEntity* f = GetUserFunc(name);
  if (f == nullptr) return 0;
  f->SetRealStepNo(step);
  return 1;
}
