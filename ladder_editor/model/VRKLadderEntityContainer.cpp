// The program container: construction, bindings, change tracking, the view
// registry and the plain cell list with its snapshot undo.

#include "ladder_editor/model/VRKLadderEntityContainer.h"

#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/shared_data/VRKLadderLabelManager.h"
#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/UniqueNumber.h"
#include "ladder_editor/model/VRKLadderCmtManager.h"
#include "ladder_editor/model/VRKMessageEventInfo.h"
#include "ladder_editor/model/VRKUserFuncManager.h"
#include "platform/codepage.h"
#include "platform/message_traits.h"

namespace {
// With this many views registered, AddViewLineInfo refuses the next one and returns 0.
constexpr int kMaxViews = 4;
constexpr int kLastGridLine = 7999;
}  // namespace

// The clipboard pointer may be null; Clipboard() then falls back to the container's own handler on
// first use. The grid and the instruction list must both exist before LinkManagers runs, because
// it hands each the raw pointer of the other.
CVRKLadderEntityContainer::CVRKLadderEntityContainer(CDiagramClipboardHandler* clipboard)
    : m_pClipboard(clipboard) {
  m_pGrid = std::make_unique<CVRKLadderCmtManager>();
  m_pNMManager = kv::MakeLadderInstructionList();
  m_pGrid->AddLineObArray(kLastGridLine);
  // The cell list is still empty here, so this sets the modified flag to 0 and sends one
  // UM_PROGRAM_CHANGED; creating a container therefore already notifies the main window.
  Clear();
  LinkManagers();
  m_pUndo = std::make_unique<CVRKUndoManager>(this);
  m_pUserFuncManager = std::make_unique<CVRKUserFuncManager>();
}

CVRKLadderEntityContainer::~CVRKLadderEntityContainer() {
  // The grid first: its cells may still be read by the instruction list's
  // links while it goes, never the other way round.
  if (m_pNMManager) {
    m_pNMManager->SetRungBounds(nullptr);
    m_pNMManager->SetDebugCursor(nullptr);
  }
  m_pGrid.reset();
  m_pNMManager.reset();
  m_pUndo.reset();
  m_pUserFuncManager.reset();
  // Deleted directly and not through RemoveAll, so that no change message goes out from a dying
  // container. Cells held in m_released are freed with that member.
  for (CDiagramEntity* cell : m_cells) delete cell;
  m_cells.clear();
}

// Run again after either manager is replaced. A missing partner is passed on as null, which clears
// the other side's pointer. The device container and the command catalogue are not passed here, so
// a manager put in later gets them from SetDeviceContainer and SetAppCommand.
void CVRKLadderEntityContainer::LinkManagers() {
  if (m_pGrid) {
    m_pGrid->SetVRKLadderCmtNMManager(m_pNMManager.get());
    m_pGrid->SetDiagramEntityContainer(this);
  }
  if (m_pNMManager) {
    m_pNMManager->SetVRKLadderCmtManager(m_pGrid.get());
    m_pNMManager->SetDiagramEntityContainer(this);
    m_pNMManager->SetRungBounds(this);
    m_pNMManager->SetDebugCursor(this);
  }
}

// ---- Bindings ----

void CVRKLadderEntityContainer::SetDeviceContainer(CVRKDeviceContainer* devices) {
  if (m_pGrid) m_pGrid->SetDeviceContainer(devices);
  if (m_pNMManager) m_pNMManager->SetDeviceContainer(devices);
  m_pDeviceMap = devices;
}

void CVRKLadderEntityContainer::SetAppCommand(CVRKAppCommand* catalogue) {
  if (m_pGrid) m_pGrid->SetAppCommand(catalogue);
  if (m_pNMManager) m_pNMManager->SetAppCommand(catalogue);
  m_pAppCommand = catalogue;
}

void CVRKLadderEntityContainer::SetUserFuncManager(std::unique_ptr<CVRKUserFuncManager> manager) {
  m_pUserFuncManager = std::move(manager);
}

// The move assignment destroys the old grid, so the instruction list is first made to forget it. A
// null grid is allowed: the block line queries then answer -1.
void CVRKLadderEntityContainer::SetLadderCmtManager(std::unique_ptr<CVRKLadderCmtManager> grid) {
  if (m_pNMManager) m_pNMManager->SetVRKLadderCmtManager(nullptr);
  m_pGrid = std::move(grid);
  LinkManagers();
}

// The counterpart of SetLadderCmtManager: the grid drops its pointer and the old list its two
// links to this container before the move destroys that list.
void CVRKLadderEntityContainer::SetInstructionList(std::unique_ptr<kv::LadderInstructionList> list) {
  if (m_pGrid) m_pGrid->SetVRKLadderCmtNMManager(nullptr);
  if (m_pNMManager) {
    m_pNMManager->SetRungBounds(nullptr);
    m_pNMManager->SetDebugCursor(nullptr);
  }
  m_pNMManager = std::move(list);
  LinkManagers();
}

int CVRKLadderEntityContainer::GetStartBlockLineNo(int line) const {
  return m_pGrid ? m_pGrid->GetStartBlockLineNo(line) : -1;
}

int CVRKLadderEntityContainer::GetEndBlockLineNo(int line) const {
  return m_pGrid ? m_pGrid->GetEndBlockLineNo(line) : -1;
}

// Reads a block that starts with a 4-byte number and a 16-byte version text. A null block or one
// under 20 bytes changes nothing. Otherwise version and series code are stored at once, while the
// two phases keep their former values unless the version is 2 or higher and the leading number
// fits the block.
void CVRKLadderEntityContainer::SetParamData(const unsigned char* block, int size, int seriesCode) {
  constexpr int kHeader = 4;
  constexpr int kVersionBytes = 16;
  if (block == nullptr || size < kHeader + kVersionBytes) return;
  // Little-endian, put together byte by byte so that neither host byte order nor alignment
  // matters: 3C 00 00 00 gives 60. The casts keep the top byte from being shifted into a sign bit.
  const quint32 raw = static_cast<quint32>(block[0]) | (static_cast<quint32>(block[1]) << 8) |
                      (static_cast<quint32>(block[2]) << 16) | (static_cast<quint32>(block[3]) << 24);
  // The extra zero byte ends the text even when all 16 version bytes are used; a shorter version
  // ends at its first zero.
  char version[kVersionBytes + 1] = {};
  std::memcpy(version, block + kHeader, kVersionBytes);
  m_strParamVersion = WideFromMultiByte(QByteArray(version));
  m_nSeriesCode = seriesCode;
  // The version's leading decimal digits, as "2.1" reads 2.
  const QString digits = m_strParamVersion.trimmed();
  int number = 0;
  // The bound stops the reading after at most four significant digits, so a long run of digits
  // cannot overflow: "12345" gives 1234. Text that does not start with a digit gives 0 and ends at
  // the version check below.
  for (int i = 0; i < digits.size() && digits[i].isDigit() && number < 1000; ++i) {
    number = number * 10 + digits[i].digitValue();
  }
  if (number < 2) return;
  // The phases are read only when both lie inside the block.
  if (raw < 40 || raw > static_cast<quint32>(size)) return;
  const int length = static_cast<int>(raw);
  // Little-endian and signed: the bytes FE FF read as -2.
  auto read16 = [block](int at) {
    return static_cast<int>(static_cast<qint16>(static_cast<quint16>(block[at] | (block[at + 1] << 8))));
  };
  // The phases are found from the end of the length given in the block, not from the end of the
  // buffer. With a length of 60 they are read at offsets 20 and 40; the lower limit of 40 keeps
  // the first offset from going negative.
  m_nCh1Phase = read16(length - 40);
  m_nCh2Phase = read16(length - 20);
}

// The larger of the user functions' and the labels' cell sizes, never negative: -1 and 3 give 3.
// Without a user-function manager the answer is 0 whatever the labels hold.
int CVRKLadderEntityContainer::GetUserFuncMaxCellSize() const {
  if (!m_pUserFuncManager) return 0;
  const int own = std::max(0, m_pUserFuncManager->GetMaxCellSize());
  const int labels = m_pLabelManager != nullptr ? m_pLabelManager->GetMaxCellSize() : 0;
  return std::max(own, labels);
}

// The show state is 0 after this call and 1 after ChangeDeviceUbuw; it is recorded even when there
// is no instruction list to convert.
void CVRKLadderEntityContainer::ChangeDeviceReal() {
  if (m_pNMManager) m_pNMManager->ChangeDeviceReal(0);
  m_nUbuwShowState = 0;
}

void CVRKLadderEntityContainer::ChangeDeviceUbuw() {
  if (m_pNMManager) m_pNMManager->ChangeDeviceUbuw();
  m_nUbuwShowState = 1;
}

// Returns 0 and drops the point once the fixed array is full.
int CVRKLadderEntityContainer::AddSelectionPoint(const QPoint& point) {
  if (m_nSelectionPoints >= kMaxSelectionPoints) return 0;
  m_selectionPoints[static_cast<std::size_t>(m_nSelectionPoints++)] = point;
  return 1;
}

// An index outside the recorded points gives (0, 0), which a caller cannot tell from a point
// recorded there.
QPoint CVRKLadderEntityContainer::GetSelectionPoint(int index) const {
  return index >= 0 && index < m_nSelectionPoints ? m_selectionPoints[static_cast<std::size_t>(index)] : QPoint();
}

// ---- Change tracking and views ----

void CVRKLadderEntityContainer::Changed() {
  // The flag is set at once even inside a batch; only the message waits for EndChanges.
  m_nModified = 1;
  if (m_nChangeBatch > 0) {
    m_bChangeWaiting = true;
    return;
  }
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

void CVRKLadderEntityContainer::EndChanges() {
  // The test for 0 comes before the decrement, so a surplus call cannot drive the counter
  // negative. With two nested batches the first call goes from 2 to 1 and returns; the second
  // reaches 0 and sends one message, provided a change was waiting.
  if (m_nChangeBatch == 0 || --m_nChangeBatch > 0 || !m_bChangeWaiting) return;
  m_bChangeWaiting = false;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

// Sends its message at once, even inside a batch, and leaves a waiting change as it is.
void CVRKLadderEntityContainer::SetModified(int flag) {
  m_nModified = flag;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

// The container keeps only the pointer and never deletes the view manager, so a manager has to be
// taken out with RemoveViewLineInfo before it goes away.
int CVRKLadderEntityContainer::AddViewLineInfo(CVRKLadderCmtViewManager* views) {
  if (views == nullptr || static_cast<int>(m_views.size()) >= kMaxViews) return 0;
  m_views.push_back(views);
  return 1;
}

void CVRKLadderEntityContainer::RemoveViewLineInfo(CVRKLadderCmtViewManager* views) {
  const auto it = std::find(m_views.begin(), m_views.end(), views);
  if (it != m_views.end()) m_views.erase(it);
}

// An unregistered manager also gets 0, the index of the first one, so the result cannot serve as a
// test for registration.
int CVRKLadderEntityContainer::GetViewLineInfoIndex(const CVRKLadderCmtViewManager* views) {
  const auto it = std::find(m_views.begin(), m_views.end(), views);
  return it == m_views.end() ? 0 : static_cast<int>(it - m_views.begin());
}

void CVRKLadderEntityContainer::UpdateLadderView(CVRKMessageEventInfo* info, QWidget* sender, int later) {
  if (m_pDocument == nullptr) return;
  // Stamped before sending, so that the receiver finds this container's document in the info
  // whatever the caller left there.
  if (info != nullptr) info->m_pDocument = m_pDocument;
  if (later != 0) {
    kv::sendToMain<kv::wm::UM_SYNC_DOCUMENT_VIEWS_LATER>(sender, info);
  } else {
    kv::sendToMain<kv::wm::UM_SYNC_DOCUMENT_VIEWS>(sender, info);
  }
}

void CVRKLadderEntityContainer::Clear() {
  RemoveAll();
  ClearUndo();
  // Must follow RemoveAll, which sets the flag to 1 through Changed when it had cells to delete.
  m_nModified = 0;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

// ---- Plain cell list ----

void CVRKLadderEntityContainer::Release(CDiagramEntity* cell) {
  // Keeps a cell that has left the list alive, so that pointers to it stay valid. A cell still
  // listed, or already kept, is refused: it would have two owners and be deleted twice. Callers
  // therefore erase it from m_cells first.
  if (cell == nullptr || Find(cell) >= 0) return;
  for (const auto& kept : m_released) {
    if (kept.get() == cell) return;
  }
  m_released.emplace_back(cell);
}

// Takes ownership of the cell. It must not be in the list yet, since the destructor deletes every
// entry.
void CVRKLadderEntityContainer::Add(CDiagramEntity* cell) {
  if (cell == nullptr) return;
  cell->SetParent(this);
  // A cell the list gave up earlier comes back into the list.
  for (auto it = m_released.begin(); it != m_released.end(); ++it) {
    if (it->get() == cell) {
      (void)it->release();
      m_released.erase(it);
      break;
    }
  }
  m_cells.push_back(cell);
  Changed();
}

CDiagramEntity* CVRKLadderEntityContainer::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_cells[static_cast<std::size_t>(index)] : nullptr;
}

// Compares addresses only and never reads the cell, so it can also be asked about a pointer whose
// cell may already be deleted.
int CVRKLadderEntityContainer::Find(const CDiagramEntity* cell) const {
  for (int i = GetSize() - 1; i >= 0; --i) {
    if (m_cells[static_cast<std::size_t>(i)] == cell) return i;
  }
  return -1;
}

void CVRKLadderEntityContainer::Remove(CDiagramEntity* cell) {
  const int index = Find(cell);
  if (index >= 0) RemoveAt(index);
}

void CVRKLadderEntityContainer::RemoveAt(int index) {
  CDiagramEntity* cell = GetAt(index);
  if (cell == nullptr) return;
  // Erased before Release, which ignores cells that are still listed.
  m_cells.erase(m_cells.begin() + index);
  Release(cell);
  Changed();
}

// Unlike RemoveAt, this deletes the cells, so pointers to them become invalid. An empty list sends
// no change message.
void CVRKLadderEntityContainer::RemoveAll() {
  if (m_cells.empty()) return;
  std::vector<CDiagramEntity*> cells;
  // The list is emptied before the first delete, so nothing that runs meanwhile finds a
  // half-deleted cell in it.
  cells.swap(m_cells);
  for (CDiagramEntity* cell : cells) delete cell;
  Changed();
}

void CVRKLadderEntityContainer::RemoveAllSelected() {
  // Backwards, because erasing an entry shifts only the later ones, which have been visited
  // already.
  for (int i = GetSize() - 1; i >= 0; --i) {
    CDiagramEntity* cell = m_cells[static_cast<std::size_t>(i)];
    if (cell->IsSelected()) {
      m_cells.erase(m_cells.begin() + i);
      Release(cell);
    }
  }
}

void CVRKLadderEntityContainer::Cut(CDiagramEntity* cell) {
  // A cell that is not in the list still reaches the clipboard; only the removal is then skipped.
  Copy(cell);
  Remove(cell);
}

// ---- Clipboard ----

CDiagramClipboardHandler* CVRKLadderEntityContainer::Clipboard() {
  if (m_pClipboard == nullptr) m_pClipboard = &m_ownClipboard;
  return m_pClipboard;
}

void CVRKLadderEntityContainer::Copy(CDiagramEntity* cell) {
  CDiagramClipboardHandler* handler = Clipboard();
  if (cell != nullptr) handler->Copy(cell);
}

void CVRKLadderEntityContainer::Paste() { Clipboard()->Paste(this); }

void CVRKLadderEntityContainer::CopyAllSelected() { Clipboard()->CopyAllSelected(this); }

void CVRKLadderEntityContainer::CopyAllSelected(CVRKLadderCmtViewManager* views, CVRKSelectObjArray* selection) {
  Clipboard()->CopyAllSelected(this, views, selection);
}

void CVRKLadderEntityContainer::PasteLadder(CVRKLadderCmtViewManager* views, CVRKSelectObjArrayEx* selection) {
  Clipboard()->PasteLadder(this, views, selection);
}

int CVRKLadderEntityContainer::CheckPasteLadder(CVRKLadderCmtViewManager* views) {
  return Clipboard()->CheckPasteLadder(this, views);
}

int CVRKLadderEntityContainer::ObjectsInPaste() { return Clipboard()->ObjectsInPaste(); }

void CVRKLadderEntityContainer::ClearPaste() { Clipboard()->ClearPaste(); }

// One step towards the end of the list: Up(A) turns A, B, C into B, A, C. The last cell stays
// where it is.
void CVRKLadderEntityContainer::Up(CDiagramEntity* cell) {
  const int index = Find(cell);
  if (index < 0 || index + 1 >= GetSize()) return;
  std::swap(m_cells[static_cast<std::size_t>(index)], m_cells[static_cast<std::size_t>(index + 1)]);
}

void CVRKLadderEntityContainer::Down(CDiagramEntity* cell) {
  const int index = Find(cell);
  if (index <= 0) return;
  std::swap(m_cells[static_cast<std::size_t>(index)], m_cells[static_cast<std::size_t>(index - 1)]);
}

// The front is the end of the list and the bottom is index 0, in keeping with Up and Down.
void CVRKLadderEntityContainer::Front(CDiagramEntity* cell) {
  const int index = Find(cell);
  if (index < 0) return;
  m_cells.erase(m_cells.begin() + index);
  m_cells.push_back(cell);
  Changed();
}

void CVRKLadderEntityContainer::Bottom(CDiagramEntity* cell) {
  const int index = Find(cell);
  if (index < 0) return;
  m_cells.erase(m_cells.begin() + index);
  m_cells.insert(m_cells.begin(), cell);
  Changed();
}

void CVRKLadderEntityContainer::Duplicate(CDiagramEntity* cell) {
  if (Find(cell) < 0) return;
  std::unique_ptr<CDiagramEntity> copy = cell->Clone();
  if (!copy) return;
  // Shifted by 10 units both ways with the size kept: (0, 0, 48, 14) becomes (10, 10, 58, 24).
  copy->SetRect(copy->GetLeft() + 10, copy->GetTop() + 10, copy->GetRight() + 10, copy->GetBottom() + 10);
  Add(copy.release());
}

void CVRKLadderEntityContainer::SelectAll() {
  for (CDiagramEntity* cell : m_cells) cell->Select(1);
}

void CVRKLadderEntityContainer::UnselectAll() {
  for (CDiagramEntity* cell : m_cells) cell->Select(0);
}

int CVRKLadderEntityContainer::GetSelectCount() const {
  return static_cast<int>(
      std::count_if(m_cells.begin(), m_cells.end(), [](const CDiagramEntity* c) { return c->IsSelected() != 0; }));
}

void CVRKLadderEntityContainer::Group() {
  // One number is drawn for the whole selection, so all selected cells share it and lose any
  // former group. Ungroup writes 0 instead.
  const int group = NextUniqueNumber();
  for (CDiagramEntity* cell : m_cells) {
    if (cell->IsSelected()) cell->SetGroup(group);
  }
}

void CVRKLadderEntityContainer::Ungroup() {
  for (CDiagramEntity* cell : m_cells) {
    if (cell->IsSelected()) cell->SetGroup(0);
  }
}

int CVRKLadderEntityContainer::SendMessageToObjects(int command, int selectedOnly, CDiagramEntity* sender,
                                                    QWidget* window) {
  // A cell may take itself (or others) out of the list while it handles the
  // command: walk a copy and skip cells no longer listed.
  const std::vector<CDiagramEntity*> cells = m_cells;
  for (CDiagramEntity* cell : cells) {
    // Has to come before any use of the cell, since an earlier cell's handler may have removed or
    // deleted it.
    if (Find(cell) < 0) continue;
    if (selectedOnly != 0 && cell->IsSelected() == 0) continue;
    const int handled = cell->DoMessage(command, sender, window);
    // Reported for each cell asked, whether or not it handled the command; the first one that
    // returns nonzero ends the walk.
    Changed();
    if (handled != 0) return 1;
  }
  return 0;
}

QPoint CVRKLadderEntityContainer::GetStartPoint() const {
  // The starting value is also an upper limit: with no cells, or with all of them beyond 2000, the
  // answer stays at 2000.
  double x = 2000.0;
  double y = 2000.0;
  for (const CDiagramEntity* cell : m_cells) {
    // Both edges are compared, so a rectangle whose left and right are swapped still counts
    // correctly.
    x = std::min({x, cell->GetLeft(), cell->GetRight()});
    y = std::min({y, cell->GetTop(), cell->GetBottom()});
  }
  return QPoint(static_cast<int>(std::round(x)), static_cast<int>(std::round(y)));
}

QSize CVRKLadderEntityContainer::GetTotalSize() const {
  double x = 0.0;
  double y = 0.0;
  for (const CDiagramEntity* cell : m_cells) {
    x = std::max({x, cell->GetLeft(), cell->GetRight()});
    y = std::max({y, cell->GetTop(), cell->GetBottom()});
  }
  // Both corners are rounded before the subtraction. A single cell from (10, 20) to (58, 34) gives
  // a start of (10, 20) and a size of 48 x 14.
  const QPoint start = GetStartPoint();
  return QSize(static_cast<int>(std::round(x)) - start.x(), static_cast<int>(std::round(y)) - start.y());
}

void CVRKLadderEntityContainer::Export(QStringList& out, unsigned int format) const {
  for (const CDiagramEntity* cell : m_cells) out.append(cell->Export(format));
}

QString CVRKLadderEntityContainer::GetString() const {
  return QStringLiteral("paper:%1,%2;").arg(GetColSize()).arg(GetLineSize());
}

// Reads what GetString writes, such as "paper:800,600;". Both numbers are checked before the size
// is set, so a rejected text returns 0 and changes nothing.
int CVRKLadderEntityContainer::FromString(const QString& text) {
  const QStringList parts = text.split(u':');
  if (parts.size() != 2 || parts[0].trimmed() != QLatin1String("paper")) return 0;
  QString size = parts[1].trimmed();
  // Drops the closing semicolon without looking at it, so the text must end with one.
  size.chop(1);
  const QStringList numbers = size.split(u',');
  if (numbers.size() != 2) return 0;
  bool okW = false;
  bool okH = false;
  const int width = numbers[0].trimmed().toInt(&okW);
  const int height = numbers[1].trimmed().toInt(&okH);
  if (!okW || !okH) return 0;
  SetVirtualSize(width, height);
  return 1;
}

void CVRKLadderEntityContainer::Snapshot() {
  // A limit of 0 or less means no limit. Otherwise the oldest snapshot makes room: with a limit of
  // 2, S1 and S2 become S2 and S3.
  if (m_nUndoLimit > 0 && static_cast<int>(m_snapshots.size()) >= m_nUndoLimit) {
    m_snapshots.erase(m_snapshots.begin());
  }
  auto item = std::make_unique<CUndoItem>();
  item->SetWidth(GetColSize());
  item->SetHeight(GetLineSize());
  // Clones, so that later edits of the listed cells do not reach the snapshot.
  for (CDiagramEntity* cell : m_cells) item->Add(cell->Clone());
  m_snapshots.push_back(std::move(item));
}

void CVRKLadderEntityContainer::Undo() {
  if (m_snapshots.empty()) return;
  std::unique_ptr<CUndoItem> item = std::move(m_snapshots.back());
  m_snapshots.pop_back();
  // Deletes the present cells, and the loop below adds clones in their place. Cell pointers taken
  // before an undo are therefore invalid afterwards, even for cells that look unchanged.
  RemoveAll();
  for (int i = 0; i < item->GetSize(); ++i) {
    std::unique_ptr<CDiagramEntity> copy = item->GetAt(i)->Clone();
    if (copy) Add(copy.release());
  }
  SetVirtualSize(item->GetWidth(), item->GetHeight());
}

void CVRKLadderEntityContainer::ClearUndo() {
  while (!m_snapshots.empty()) m_snapshots.pop_back();
}
