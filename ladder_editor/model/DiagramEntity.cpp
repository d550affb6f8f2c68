/*
 * Implements the base ladder cell: geometry, selection, copying, commands and the text and binary
 * forms. Most clones are made by Copy, which clears the target and replays the source's state
 * through setters whose order matters; FinishMemberClone brings a member-wise copy to the same
 * state. Sides are kept as doubles and cut to whole units for hit tests and size limits. Part of
 * the fields sits behind m_kept, a block shared between cells until OwnKept gives a cell its own.
 * Select and DoMessage work with the parent container, which passes group selection on to the
 * other cells.
 */
#include "ladder_editor/model/DiagramEntity.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "ladder_editor/model/CellPool.h"
#include "ladder_editor/model/DiagramEntityContainer.h"
#include "ladder_editor/model/PropertyDialog.h"
#include "ladder_editor/model/Tokenizer.h"
#include "ladder_editor/model/VRKDumpText.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderEntity.h"

namespace {

// Makes a cell of another kind from the source. The ladder code is set after Copy because Copy
// brings the source's code along: CloneReverse on an open contact first gets kLadderOpen and then
// kLadderReverse. The command code stays the source's.
template <class Kind>
std::unique_ptr<CDiagramEntity> CloneAs(CDiagramEntity* source, int ladderCode) {
  std::unique_ptr<CDiagramEntity> cell = std::make_unique<Kind>();
  cell->Copy(source);
  cell->SetLadderCode(ladderCode);
  return cell;
}

// A side in whole units. Sides beyond a billion units (which only damaged
// input can give) are held at that bound, so sizes never overflow.
int TruncateToUnits(double v) {
  constexpr double kLimit = 1e9;
  // Tested first because clamp lets NaN through and converting it to int is undefined. Other
  // values are cut towards zero: 10.9 gives 10 and -10.9 gives -10. The widest span, from -1e9 to
  // 1e9, is 2e9 and still fits an int.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

CDiagramEntity::CDiagramEntity() {
  // Not virtual here: a kind's constructor sets its own state afterwards.
  CDiagramEntity::Clear();
}

CDiagramEntity::~CDiagramEntity() = default;

void* CDiagramEntity::operator new(std::size_t size) { return kv::CellPool::New(size); }

// The destructor is virtual, so size is that of the real kind even when a cell is deleted through
// a base pointer. The pool needs this to put the block on the list it came from.
void CDiagramEntity::operator delete(void* cell, std::size_t size) noexcept { kv::CellPool::Delete(cell, size); }

// ---------------------------------------------------------------- kept fields

const CDiagramEntity::KeptFields& CDiagramEntity::KeepForGood(std::unique_ptr<KeptFields> fields) {
  // Never freed, so that cells freed during static destruction find them.
  static auto* kept = new std::vector<std::unique_ptr<KeptFields>>;
  // Covers both the push and the reading of back(), so each caller gets its own block. When the
  // vector grows only the owning pointers move, so references handed out earlier stay valid.
  static std::mutex guard;
  const std::lock_guard<std::mutex> lock(guard);
  kept->push_back(std::move(fields));
  return *kept->back();
}

const CDiagramEntity::KeptFields& CDiagramEntity::BaseKeptFields() {
  static const KeptFields& base = KeepForGood(std::make_unique<KeptFields>());
  return base;
}

void* CDiagramEntity::KeptFields::operator new(std::size_t size) { return kv::CellPool::New(size); }

void CDiagramEntity::KeptFields::operator delete(void* block, std::size_t size) noexcept {
  kv::CellPool::Delete(block, size);
}

// A new cell allocates no block; it reads the shared defaults until OwnKept is called.
CDiagramEntity::KeptFieldsRef::KeptFieldsRef() : fields(&BaseKeptFields()) {}

CDiagramEntity::KeptFieldsRef::KeptFieldsRef(const KeptFieldsRef& other)
    : fields(other.fields), owned(other.owned ? std::make_unique<KeptFields>(*other.owned) : nullptr) {
  // The copy must point at its own block. Left on the other cell's, the pointer would dangle once
  // that cell is freed. A shared block is simply pointed to by both.
  if (owned) fields = owned.get();
}

CDiagramEntity::KeptFieldsRef::~KeptFieldsRef() = default;

// Copy on write: call this before changing a kept field, as a change in a shared block would show
// in every cell using it. The new block starts with the values the cell saw so far, and later
// calls return the same block.
CDiagramEntity::KeptFields& CDiagramEntity::OwnKept() {
  if (!m_kept.owned) {
    m_kept.owned = std::make_unique<KeptFields>(*m_kept.fields);
    m_kept.fields = m_kept.owned.get();
  }
  return *m_kept.owned;
}

void CDiagramEntity::ShareKeptFields() {
  // The block keeps its address when its ownership moves, so m_kept.fields needs no change. With
  // owned now empty, the next OwnKept makes a fresh copy instead of writing to the shared block.
  // Each block given away stays allocated until the process ends.
  if (m_kept.owned) KeepForGood(std::move(m_kept.owned));
}

// The shared block must outlive the cell, as one given to KeepForGood does. It must not be the
// cell's own block, which the reset frees.
void CDiagramEntity::UseSharedKeptFields(const KeptFields& shared) {
  m_kept.fields = &shared;
  m_kept.owned.reset();
}

void CDiagramEntity::Clear() {
  // Runs under the limits the cell had before, since the new ones come two lines down. A width or
  // height limit of -1 means none. Clear leaves the group and the repeat count alone.
  SetRect(0, 0, 0, 0);
  SetMarkerSize(QSize(4, 4));
  SetConstraints(QSize(1, 1), QSize(-1, -1));
  Select(0);
  m_pParent = nullptr;
  m_strName.clear();
  m_bNamePending = false;
}

// Can be const because m_nNameNumber already fixes the name; only its text is filled in. Clearing
// the flag marks m_strName as up to date.
void CDiagramEntity::WriteDrawnName() const {
  m_strName = EntityNameText(m_nNameNumber);
  m_bNamePending = false;
}

// ---------------------------------------------------------------- copies

std::unique_ptr<CDiagramEntity> CDiagramEntity::Clone() {
  auto cell = std::make_unique<CDiagramEntity>();
  cell->Copy(this);
  return cell;
}

std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneAppCmd() {
  return CloneAs<CVRKLadderEntityAppCmd>(this, kLadderAppCmd);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneAppCmdInput() {
  return CloneAs<CVRKLadderEntityAppCmdInput>(this, kLadderAppCmdInput);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneLabel() {
  return CloneAs<CVRKLadderEntityAppCmdLabel>(this, kLadderAppCmdLabel);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneVHLine() {
  return CloneAs<CVRKLadderEntityVHLine>(this, kLadderVHLine);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneOpen() {
  return CloneAs<CVRKLadderEntityOpen>(this, kLadderOpen);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneNotOpen() {
  return CloneAs<CVRKLadderEntityNOpen>(this, kLadderNotOpen);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneReverse() {
  return CloneAs<CVRKLadderEntityReverse>(this, kLadderReverse);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneCoil() {
  return CloneAs<CVRKLadderEntityCoil>(this, kLadderCoil);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneCoilP() {
  return CloneAs<CVRKLadderEntityCoilP>(this, kLadderCoilP);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneCoilF() {
  return CloneAs<CVRKLadderEntityCoilF>(this, kLadderCoilF);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneUpPulse() {
  return CloneAs<CVRKLadderEntityUpPulse>(this, kLadderUpPulse);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneDownPulse() {
  return CloneAs<CVRKLadderEntityDownPulse>(this, kLadderDownPulse);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneSet() {
  return CloneAs<CVRKLadderEntitySet>(this, kLadderSet);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneReset() {
  return CloneAs<CVRKLadderEntityReset>(this, kLadderReset);
}
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneCoilUpPulse() { return CloneCoilP(); }
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneCoilDownPulse() { return CloneCoilF(); }
// The base cell has no negated form; callers must expect null.
std::unique_ptr<CDiagramEntity> CDiagramEntity::CloneNot() { return nullptr; }

// Same keeps the ladder code, while the other three change it through CloneAs. Null comes back for
// a value outside these four.
std::unique_ptr<kv::LayoutCell> CDiagramEntity::CloneForLayout(CloneKind kind) {
  switch (kind) {
    case CloneKind::Same: return Clone();
    case CloneKind::AppCmdInput: return CloneAppCmdInput();
    case CloneKind::Reverse: return CloneReverse();
    case CloneKind::Label: return CloneLabel();
  }
  return nullptr;
}

// Clear runs before anything is read, so copying a cell onto itself would wipe it without the
// early return. A null source leaves a cleared cell. What is not listed, such as the group and the
// repeat count, keeps this cell's value; a field added here has to be weighed in FinishMemberClone
// too.
void CDiagramEntity::Copy(CDiagramEntity* source) {
  if (source == this) return;  // already a copy of itself
  Clear();
  if (source == nullptr) return;
  const CDiagramEntity& s = *source;
  SetLadderCode(s.GetLadderCode());
  m_nCmdCode = s.m_nCmdCode;
  SetLineCnt(s.m_nLineCnt);
  SetColCnt(s.m_nColCnt);
  m_nWALineNo = s.m_nWALineNo;
  m_nWAColNo = s.m_nWAColNo;
  m_nWAOrgLineNo = s.m_nWAOrgLineNo;
  m_nWAOrgColNo = s.m_nWAOrgColNo;
  m_nBlkColIndex = s.m_nBlkColIndex;
  m_nLineNo = s.m_nLineNo;
  m_nColNo = s.m_nColNo;
  m_nOrgLineNo = s.m_nOrgLineNo;
  m_nOrgColNo = s.m_nOrgColNo;
  SetIsInDevice(s.GetIsInDevice());
  SetLineCnt(s.m_nLineCnt);
  SetColCnt(s.m_nColCnt);
  SetLineOffsetNo(s.m_nLineOffsetNo);
  SetColOffsetNo(s.m_nColOffsetNo);
  SetFirstCellFlag(s.m_nFirstCellFlag);
  SetInputFlag(s.GetInputFlag());
  SetOutputFlag(s.GetOutputFlag());
  m_nSelLadder = s.m_nSelLadder;
  m_nSelVLadder = s.m_nSelVLadder;
  // Has to follow the counts and offsets above, because SetVLadderFlag uses them to decide whether
  // the flag is kept.
  SetVLadderFlag(s.m_nVLadderFlag);
  m_nHLadderFlag = s.m_nHLadderFlag;
  m_strLineComment = s.m_strLineComment;
  SetNotInputFlag(s.GetNotInputFlag());
  SetNotOutputFlag(s.GetNotOutputFlag());
  SetStartPosFlag(s.m_nStartPosFlag);
  m_pParent = s.m_pParent;
  SetSymbolString(s.GetSymbolString());
  SetCmdString(s.GetCmdString());
  SetDrawKind(s.GetDrawKind());
  SetDrawFormat(s.GetDrawFormat());
  SetComment(s.GetComment());
  SetMarkerSize(s.GetMarkerSize());
  SetConstraints(s.m_minimumSize, s.m_maximumSize);
  // The source's parent is already in place, so if this cell has a group and the source is
  // selected, the other cells of that group get selected as well.
  Select(s.m_nSelected);
  SetType(s.GetType());
  SetTitle(s.GetTitle());
  // The three name fields are taken over raw, so a name still pending in the source stays pending
  // here and no text is built for it.
  m_strName = s.m_strName;
  m_nNameNumber = s.m_nNameNumber;
  m_bNamePending = s.m_bNamePending;
  // Comes after SetConstraints so that the source's limits apply, not those from Clear. A source
  // of 0 by 0 with a minimum of 1 by 1 gives a copy of 1 by 1.
  SetRect(s.m_left, s.m_top, s.m_right, s.m_bottom);
  SetCommandID(s.GetCommandID());
  SetLabelIndex(s.GetLabelIndex());
  // Goes through source because SetUsedDeviceEntity takes a pointer to non-const, which s cannot
  // give.
  SetUsedDeviceEntity(&source->m_operand);
  SetCommandName(s.GetCommandName());
}

// Brings a member-wise copy of s to the state Copy would give a new cell, with m standing for that
// new cell. Fields Copy does not transfer go back to m's values; steps with limits or side effects
// are then run again. A field Copy does not carry over needs a line here, or clones made this way
// differ from those made by Copy.
void CDiagramEntity::FinishMemberClone(const CDiagramEntity& s, const CDiagramEntity& m) {
  // What Copy leaves to a new cell.
  m_zoom = m.m_zoom;
  SetLabel(m.GetLabel());
  // Must come before the Select calls below: with s's group still in place, a selected source
  // would make Select mark the whole group of the source.
  SetGroup(m.GetGroup());
  SetPropertyDialog(m.GetPropertyDialogTemplate());
  // Drops the source's open dialog before the SetRect calls below, which would otherwise call
  // SetValues on a dialog that shows another cell.
  Keep(&KeptFields::openDialog, m.GetPropertyDialog());
  m_nRepeatCnt = m.m_nRepeatCnt;
  SetToolOption(m.GetToolOption());
  Keep(&KeptFields::lineWidth, m.GetLineWidth());
  SetDefaultSize(m.GetDefaultSize());
  m_nEditInfo = m.m_nEditInfo;
  m_nMoveEditInfo = m.m_nMoveEditInfo;
  m_pVLine = m.m_pVLine;
  m_nVWidth = m.m_nVWidth;
  m_nLineCommentSelected = m.m_nLineCommentSelected;
  m_nLineCommentLineNo = m.m_nLineCommentLineNo;
  m_nOrgLineCommentLineNo = m.m_nOrgLineCommentLineNo;
  m_nLineCommentColNo = m.m_nLineCommentColNo;
  m_nOrgLineCommentColNo = m.m_nOrgLineCommentColNo;
  SetLineCommentRect(m.GetLineCommentRect());
  SetOrgLineCommentRect(m.GetOrgLineCommentRect());
  m_nWALineCommentLineNo = m.m_nWALineCommentLineNo;
  m_nWAOrgLineCommentLineNo = m.m_nWAOrgLineCommentLineNo;
  m_nWALineCommentColNo = m.m_nWALineCommentColNo;
  m_nWAOrgLineCommentColNo = m.m_nWAOrgLineCommentColNo;
  m_nPushLoadPop = m.m_nPushLoadPop;
  m_nSubPushLoadPop = m.m_nSubPushLoadPop;
  m_nCvtTool = m.m_nCvtTool;
  SetBreakPoint(m.GetBreakPoint());
  SetCurBreak(m.GetCurBreak());
  SetTypeDisplayDeviceValue(m.GetTypeDisplayDeviceValue());
  m_nVLadderFlagForMove = m.m_nVLadderFlagForMove;
  m_nMFlag = m.m_nMFlag;
  m_nSelAddFlag = m.m_nSelAddFlag;
  m_nSelVAddFlag = m.m_nSelVAddFlag;
  m_nSaveLineNo = m.m_nSaveLineNo;
  m_nSaveColNo = m.m_nSaveColNo;

  // Copy's steps in its order, from the new cell's geometry and title.
  m_left = m.m_left;
  m_top = m.m_top;
  m_right = m.m_right;
  m_bottom = m.m_bottom;
  m_minimumSize = m.m_minimumSize;
  m_maximumSize = m.m_maximumSize;
  // The qualified call stores the title without running a SetTitle of the cell's own kind. That
  // one runs further down with s's title, once the limits are set, as it does in Copy.
  CDiagramEntity::SetTitle(m.GetTitle());
  // Stands for the SetRect in Clear, so it has to run under m's limits, before those of s are set.
  SetRect(0, 0, 0, 0);
  SetVLadderFlag(s.m_nVLadderFlag);
  SetConstraints(s.m_minimumSize, s.m_maximumSize);
  m_nSelected = 0;
  Select(s.m_nSelected);
  SetTitle(s.GetTitle());
  SetRect(s.m_left, s.m_top, s.m_right, s.m_bottom);
}

// ---------------------------------------------------------------- flags

void CDiagramEntity::SetVLadderFlag(int flag) {
  // Only the bottom right piece of a cell may carry the flag. In a cell of 2 lines and 3 columns
  // that is the piece with offsets 1 and 2; the piece with 0 and 2 gets 0 whatever is passed.
  const bool lastPiece = m_nLineOffsetNo == m_nLineCnt - 1 && m_nColOffsetNo == m_nColCnt - 1;
  m_nVLadderFlag = lastPiece ? flag : 0;
}

// ---------------------------------------------------------------- operand

void CDiagramEntity::SetUsedDeviceEntity(CVRKUsedDeviceEntity* source) {
  // Null leaves the operand as it is; it does not clear it.
  if (source == nullptr || source == &m_operand) return;
  m_operand.SetUsedDeviceEntity(source);
}

void CDiagramEntity::MakeDeviceEntity(CVRKDeviceContainer* deviceMap) { m_operand.MakeDeviceEntity(deviceMap); }

void CDiagramEntity::MakeDeviceEntityText() {}

CVRKDeviceEntity* CDiagramEntity::GetIndexRegister() const { return m_operand.GetIndexRegister(); }

void CDiagramEntity::SetIndexRegister(CVRKDeviceEntity* index) { m_operand.SetIndexRegister(index); }

int CDiagramEntity::GetPointerDevice() const { return m_operand.GetPointerDevice(); }

// ---------------------------------------------------------------- geometry

CellRect CDiagramEntity::GetRect() const {
  // Each side is cut by itself, so the whole-unit width can differ from the exact one: 0.9 to 10.1
  // becomes 0 to 10, a width of 10 instead of 9.2.
  return CellRect(TruncateToUnits(m_left), TruncateToUnits(m_top), TruncateToUnits(m_right),
                  TruncateToUnits(m_bottom));
}

CellRect CDiagramEntity::GetVRect(int displayMode) const {
  const CellRect r = GetRect();
  const int h = r.Height();
  // The strip lies along the right edge and is moved up by this much, its height unchanged. For
  // top 60, bottom 120, right 100 and a strip width of 4, modes 3 and 4 give 96,30,100,90 and the
  // other modes 96,50,100,110.
  const int d = (displayMode == 3 || displayMode == 4) ? h / 2 : h / 6;
  return CellRect(r.right - m_nVWidth, r.top - d, r.right, r.bottom - d);
}

CellRect CDiagramEntity::GetZoomVRect(int displayMode) const {
  const CellRect r = GetVRect(displayMode);
  // Rounds to the nearest unit where GetRect cuts: 95 at zoom 1.5 is 142.5 and gives 143. Each
  // side is zoomed by itself, so edges that coincide before zooming still coincide after it.
  const auto zoomed = [this](int v) { return TruncateToUnits(std::round(v * m_zoom)); };
  return CellRect(zoomed(r.left), zoomed(r.top), zoomed(r.right), zoomed(r.bottom));
}

void CDiagramEntity::SetRect(double left, double top, double right, double bottom) {
  SetLeft(left);
  SetTop(top);
  SetRight(right);
  SetBottom(bottom);
  // Measured once, before any limit acts, so the maximum tests do not see a side moved by the
  // minimum tests. The left and top sides stay put: left 10, right 15 and a minimum width of 20
  // move the right side to 30.
  const CellRect r = GetRect();
  if (m_minimumSize.width() != -1 && r.Width() < m_minimumSize.width()) SetRight(m_left + m_minimumSize.width());
  if (m_minimumSize.height() != -1 && r.Height() < m_minimumSize.height())
    SetBottom(m_top + m_minimumSize.height());
  if (m_maximumSize.width() != -1 && r.Width() > m_maximumSize.width()) SetRight(m_left + m_maximumSize.width());
  if (m_maximumSize.height() != -1 && r.Height() > m_maximumSize.height())
    SetBottom(m_top + m_maximumSize.height());
  // Comes last so that an open dialog shows the sides after the limits were applied.
  if (PropertyDialog* dialog = GetPropertyDialog()) dialog->SetValues();
}

void CDiagramEntity::SetRect(const CellRect& rect) {
  // Crossed sides are swapped here. The overload with doubles does not do that: left 10 and right
  // 5 count there as a width of -5, which a minimum of 1 turns into right 11.
  const CellRect r = rect.Normalized();
  SetRect(r.left, r.top, r.right, r.bottom);
}

void CDiagramEntity::MoveRect(double dx, double dy) {
  // Works on the exact sides, so small steps add up: four moves by 0.25 shift the cell by one
  // unit. The size limits are applied again on each move.
  SetRect(m_left + dx, m_top + dy, m_right + dx, m_bottom + dy);
}

// ---------------------------------------------------------------- selection

void CDiagramEntity::Select(int selected) {
  // Set before the message goes out. The other cells of the group answer in DoMessage by writing
  // m_nSelected directly; if they called Select, each would send the message again without end.
  m_nSelected = selected;
  if (selected != 0 && GetGroup() != 0 && m_pParent != nullptr)
    m_pParent->SendMessageToObjects(kCmdSelectGroup, 0, this, nullptr);
}

int CDiagramEntity::BodyInRect(const CellRect& rect) const {
  return GetRect().Normalized().Intersects(rect.Normalized()) ? 1 : 0;
}

int CDiagramEntity::GetHitCode(const QPoint& point, const CellRect& rect) const {
  // Tells only inside from outside. The handle codes 2 to 9, known to GetSelectionMarkerRect and
  // GetCursor, are not produced here.
  return rect.Contains(point) ? 1 : 0;
}

int CDiagramEntity::GetHitCode(const QPoint& point) const { return GetHitCode(point, GetRect()); }

int CDiagramEntity::GetHitCodeForVLine(const QPoint& point, int displayMode) const {
  CellRect strip = GetVRect(displayMode);
  // Doubles the strip to the right so that it can be hit on both sides of the cell's edge: with
  // right 100 and width 4 it reaches from 96 to 104.
  strip.right += m_nVWidth;
  return GetHitCode(point, strip);
}

int CDiagramEntity::GetLineCommentHitCode(const QPoint& point, const CellRect& rect) const {
  return GetHitCode(point, rect);
}

int CDiagramEntity::GetLineCommentHitCode(const QPoint& point) const {
  return GetHitCode(point, GetLineCommentRect());
}

// Codes 2 to 4 are the top handles from left to right, 5 to 7 the bottom ones, 8 and 9 the middle
// of the left and right sides; other codes give an empty rectangle. A 4 by 4 marker at corner
// 10,20 covers 8,18 to 12,22. Halves are cut, so a marker size of 5 also gives 4.
CellRect CDiagramEntity::GetSelectionMarkerRect(int code, const CellRect& rect) const {
  const int midX = rect.left + rect.Width() / 2;
  const int midY = rect.top + rect.Height() / 2;
  QPoint centre;
  switch (code) {
    case 2: centre = QPoint(rect.left, rect.top); break;
    case 3: centre = QPoint(midX, rect.top); break;
    case 4: centre = QPoint(rect.right, rect.top); break;
    case 5: centre = QPoint(rect.left, rect.bottom); break;
    case 6: centre = QPoint(midX, rect.bottom); break;
    case 7: centre = QPoint(rect.right, rect.bottom); break;
    case 8: centre = QPoint(rect.left, midY); break;
    case 9: centre = QPoint(rect.right, midY); break;
    default: return CellRect();
  }
  const QSize marker = GetMarkerSize();
  const int w = marker.width() / 2;
  const int h = marker.height() / 2;
  return CellRect(centre.x() - w, centre.y() - h, centre.x() + w, centre.y() + h);
}

std::optional<Qt::CursorShape> CDiagramEntity::GetCursor(int hitCode) const {
  switch (hitCode) {
    case 1: return Qt::SizeAllCursor;
    case 2:
    case 7: return Qt::SizeFDiagCursor;
    case 3:
    case 6: return Qt::SizeVerCursor;
    case 4:
    case 5: return Qt::SizeBDiagCursor;
    case 8:
    case 9: return Qt::SizeHorCursor;
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------- commands

int CDiagramEntity::DoMessage(int message, CDiagramEntity* sender, QWidget*) {
  switch (message) {
    case kCmdProperties: return m_nSelected != 0 ? 1 : 0;
    case kCmdSelectGroup:
      // Select sends this message only from a cell with a nonzero group, so cells without a group
      // do not select each other.
      if (sender != nullptr && sender != this && sender->GetGroup() == GetGroup()) m_nSelected = 1;
      return 0;
    case kCmdCut:
    case kCmdCopy:
    case kCmdDuplicate:
    case kCmdUp:
    case kCmdDown:
    case kCmdFront:
    case kCmdBottom: break;
    default: return 0;
  }
  // The commands that got this far need both a container and a selected cell. The result 1 says
  // the command was passed on, not that the container changed anything.
  if (m_pParent == nullptr || m_nSelected == 0) return 0;
  switch (message) {
    case kCmdCut: m_pParent->Cut(this); break;
    case kCmdCopy: m_pParent->Copy(this); break;
    case kCmdDuplicate:
      m_pParent->Duplicate(this);
      // Deselects the original only after the container has duplicated it, so Duplicate still
      // meets a selected cell.
      Select(0);
      break;
    case kCmdUp: m_pParent->Up(this); break;
    case kCmdDown: m_pParent->Down(this); break;
    case kCmdFront: m_pParent->Front(this); break;
    case kCmdBottom: m_pParent->Bottom(this); break;
    default: break;
  }
  return 1;
}

int CDiagramEntity::ShowProperties(QWidget* window, CObArray* cells, CVRKUserFuncEntity** function,
                                   CObArray* second, int isNew, int) {
  constexpr int kCancelled = 2;
  PropertyDialogFactory* factory = GetPropertyDialogFactory();
  const unsigned int templateId = GetPropertyDialogTemplate();
  // The last test stops a second dialog from being opened for the same cell while one is running.
  if (templateId == 0 || factory == nullptr || GetPropertyDialog() != nullptr) return kCancelled;
  std::unique_ptr<PropertyDialog> dialog = factory->CreatePropertyDialog(templateId);
  if (!dialog) return kCancelled;
  dialog->SetEntity(this);
  dialog->SetEditContext(templateId, window, m_pParent != nullptr ? m_pParent->GetDeviceContainer() : nullptr,
                         cells, function, second, isNew);
  // Known to the cell only while DoModal runs, so that SetRect can refresh it. The pointer does
  // not own the dialog and must be reset before the function returns and the dialog is destroyed.
  Keep(&KeptFields::openDialog, dialog.get());
  const int result = dialog->DoModal();
  Keep(&KeptFields::openDialog, static_cast<PropertyDialog*>(nullptr));
  return result;
}

namespace {

kv::EntityPopupMenu*& InstalledEntityPopupMenu() {
  static kv::EntityPopupMenu* menu = nullptr;
  return menu;
}

}  // namespace

// Returns the menu installed before, so a caller can put it back later. The pointer is not owned:
// the menu must stay alive while installed, and null removes it.
kv::EntityPopupMenu* kv::SetEntityPopupMenu(EntityPopupMenu* menu) {
  EntityPopupMenu* previous = InstalledEntityPopupMenu();
  InstalledEntityPopupMenu() = menu;
  return previous;
}

kv::EntityPopupMenu* kv::GetEntityPopupMenu() { return InstalledEntityPopupMenu(); }

// CreatePopupMenu is defined in the editor library, beside the widgets.
int CDiagramEntity::ShowPopup(const QPoint& point, QWidget* window) {
  kv::EntityPopupMenu* popup = kv::GetEntityPopupMenu();
  return popup != nullptr ? popup->ShowEntityPopup(*this, point, window) : 0;
}

// ---------------------------------------------------------------- text form

QString CDiagramEntity::GetDefaultGetString() const {
  // Gives the type, a colon and seven fields parted by commas, in the order GetDefaultFromString
  // reads them. asprintf writes a decimal point in every locale, so the commas stay separators;
  // sides keep six decimals.
  return GetType() + u':' + QString::asprintf("%f,%f,%f,%f,", m_left, m_top, m_right, m_bottom) +
         EncodeBaseEntityText(GetTitle()) + u',' + EncodeBaseEntityText(GetName()) + u',' +
         QString::number(GetGroup());
}

QString CDiagramEntity::GetString() const { return GetDefaultGetString() + u';'; }

QString CDiagramEntity::Export(unsigned int) const { return QString(); }

QString CDiagramEntity::GetHeaderFromString(QString& text) const {
  const Tokenizer tok(text, u':');
  // Text that does not split into exactly two parts yields an empty header and stays unchanged.
  // Otherwise the header is cut off and text keeps the rest.
  if (tok.GetSize() != 2) return QString();
  QString header;
  QString rest;
  tok.GetAt(0, header);
  tok.GetAt(1, rest);
  text = rest.trimmed();
  return header.trimmed();
}

int CDiagramEntity::GetDefaultFromString(QString& text) {
  QString body = text;
  if (body.endsWith(u';')) body.chop(1);
  const Tokenizer tok(body, u',');
  // Checked before any setter runs, so text that is too short leaves the cell as it was.
  if (tok.GetSize() < 7) return 0;
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  QString title;
  QString name;
  int group = 0;
  tok.GetAt(0, left);
  tok.GetAt(1, top);
  tok.GetAt(2, right);
  tok.GetAt(3, bottom);
  tok.GetAt(4, title);
  tok.GetAt(5, name);
  tok.GetAt(6, group);
  SetRect(left, top, right, bottom);
  SetTitle(DecodeBaseEntityText(title));
  SetName(DecodeBaseEntityText(name));
  SetGroup(group);
  // Hands back what follows the seven base fields: with nine fields the last two remain, joined by
  // a comma again.
  text = tok.GetParts().mid(7).join(u',');
  return 1;
}

int CDiagramEntity::LoadFromString(QString& text) {
  // Parsed in a copy, so the caller's text moves forward only when both the type and the fields
  // were accepted.
  QString rest = text;
  if (GetHeaderFromString(rest) != GetType()) return 0;
  if (GetDefaultFromString(rest) == 0) return 0;
  text = rest;
  return 1;
}

int CDiagramEntity::FromString(const QString& text) {
  QString copy = text;
  return LoadFromString(copy);
}

std::unique_ptr<CDiagramEntity> CDiagramEntity::CreateFromString(const QString& text) {
  auto cell = std::make_unique<CDiagramEntity>();
  if (cell->FromString(text) == 0) return nullptr;
  return cell;
}

// ---------------------------------------------------------------- records

int CDiagramEntity::GetLadderCodeFromBin(int& ladderCode, int& commandCode, QByteArrayView data) const {
  return CVRKLadderAnal().GetLadderCodeFromBin(ladderCode, commandCode, data);
}

int CDiagramEntity::ParsingEntityFromBin(QByteArrayView data) {
  return CVRKLadderAnal().FromEntityBin(this, data);
}

int CDiagramEntity::CreateBinFromEntity(QByteArray& buffer) const {
  return CVRKLadderAnal().CreateEntityBin(this, buffer);
}

std::unique_ptr<CDiagramEntity> CDiagramEntity::CreateEntityFromBin(QByteArrayView data) {
  auto cell = std::make_unique<CDiagramEntity>();
  if (cell->ParsingEntityFromBin(data) == 0) return nullptr;
  return cell;
}

QString CDiagramEntity::CreateXMLFromEntity() const { return CVRKLadderAnal().CreateEntityXML(this); }

// ---------------------------------------------------------------- dump

void CDiagramEntity::Dump(const QString& fileName) const {
  AppendDumpText(QStringLiteral("\t\t\t\t~~> 메모리주소[%1]\n").arg(reinterpret_cast<quintptr>(this), 0, 16),
                 fileName);
  AppendDumpText(QString::asprintf("\t\t\t\t~~> Line(%d) - Col(%d)\n", m_nLineNo, m_nColNo), fileName);
  AppendDumpText(QStringLiteral("\t\t\t\t~~> SYMBOL : %1\n").arg(GetSymbolString()), fileName);
  AppendDumpText(QStringLiteral("\t\t\t\t~~> COMMAND STRING : %1\n").arg(GetCmdString()), fileName);
}

// ---------------------------------------------------------------- X kind

std::unique_ptr<CDiagramEntityX> CDiagramEntityX::CloneX() {
  auto cell = std::make_unique<CDiagramEntityX>();
  cell->CopyX(this);
  return cell;
}

// Takes over far less than Copy: the operand, the command strings and the grid position are left
// out.
void CDiagramEntityX::CopyX(CDiagramEntityX* source) {
  if (source == this) return;
  Clear();
  if (source == nullptr) return;
  SetLadderCode(source->GetLadderCode());
  SetVLadderFlag(source->GetVLadderFlag());
  SetHLadderFlag(source->GetHLadderFlag());
  SetMarkerSize(source->GetMarkerSize());
  SetConstraints(source->GetMinimumSize(), source->GetMaximumSize());
  // Runs while the parent is still null from Clear, so unlike in Copy no group message can go out.
  Select(source->IsSelected());
  SetParent(source->GetParent());
  SetType(source->GetType());
  SetTitle(source->GetTitle());
  SetName(source->GetName());
  SetRect(source->GetLeft(), source->GetTop(), source->GetRight(), source->GetBottom());
}
