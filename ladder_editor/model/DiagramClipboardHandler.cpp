// The clipboard handlers: the ladder selection through the system clipboard,
// and the clone list of the plain copy and paste.

#include "ladder_editor/model/DiagramClipboardHandler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/UniqueNumber.h"
#include "ladder_editor/model/VRKLadderAnal.h"
#include "ladder_editor/model/VRKLadderEntityContainer.h"
#include "ladder_editor/model/VRKSelectObj.h"

namespace {

// The system clipboard; null without a GUI application.
QClipboard* SystemClipboard() {
  // The cast also gives null when there is no application object at all, or only a
  // QCoreApplication, so every caller tests the result.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::clipboard()
                                                                                 : nullptr;
}

// The container's flat cell list lives in the program container.
CVRKLadderEntityContainer* CellList(CDiagramEntityContainer* container) {
  return dynamic_cast<CVRKLadderEntityContainer*>(container);
}

// A clone of the cell, selected and moved by 10 units right and down. It
// belongs to no container while the handler holds it (the handler may
// outlive the container the cell came from).
std::unique_ptr<CDiagramEntity> MovedClone(CDiagramEntity* cell) {
  // The parent is cleared before Select because the base Copy carries the source's parent over,
  // and Select on a grouped cell with a parent would mark the other cells of that group in the
  // source's container.
  std::unique_ptr<CDiagramEntity> clone = cell->Clone();
  if (!clone) return clone;
  clone->SetParent(nullptr);
  clone->Select(1);
  clone->MoveRect(10, 10);
  return clone;
}

}  // namespace

CDiagramClipboardHandler::CDiagramClipboardHandler() : m_strFormat(QString::fromLatin1(kClipboardFormat)) {}

CDiagramClipboardHandler::~CDiagramClipboardHandler() { ClearPaste(); }

// ---- The ladder selection through the clipboard ----

void CDiagramClipboardHandler::CopyLadder(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                                          CVRKSelectObjArray* selection) {
  CopyToClipboard(container, views, selection);
}

void CDiagramClipboardHandler::PasteLadder(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                                           CVRKSelectObjArrayEx* selection) {
  PasteFromClipboard(container, views, selection);
}

// The selection comes ready-made from the caller; the container is not searched for selected
// cells, unlike in the overload with one argument.
void CDiagramClipboardHandler::CopyAllSelected(CDiagramEntityContainer* container, CVRKLadderCmtViewManager* views,
                                               CVRKSelectObjArray* selection) {
  CopyLadder(container, views, selection);
}

void CDiagramClipboardHandler::CopyToClipboard(CDiagramEntityContainer*, CVRKLadderCmtViewManager* views,
                                               CVRKSelectObjArray* selection) {
  if (selection == nullptr) return;
  int length = 0;
  int items = 0;
  const QByteArray image = CVRKLadderAnal().MakeBin(views, length, *selection, &items);
  // Tested before the clipboard is touched, so an empty selection leaves the earlier clipboard
  // content in place.
  if (items == 0) return;
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return;
  auto data = std::make_unique<QMimeData>();
  data->setData(m_strFormat, image);
  // QClipboard takes ownership of the data object, hence the release.
  clipboard->setMimeData(data.release());
}

void CDiagramClipboardHandler::PasteFromClipboard(CDiagramEntityContainer* container, CVRKLadderCmtViewManager*,
                                                  CVRKSelectObjArrayEx* selection) {
  if (selection == nullptr) return;
  QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return;
  const QMimeData* data = clipboard->mimeData();
  if (data == nullptr || !data->hasFormat(m_strFormat)) return;
  const QByteArray image = data->data(m_strFormat);
  // ParsingBin appends, so only records from this index on are new. With 3 records before and 2 in
  // the image, the loop below visits 3 and 4 and leaves the caller's own records alone.
  const int first = selection->GetSize();
  CVRKLadderAnal().ParsingBin(image, *selection);
  CVRKDeviceContainer* deviceMap = container != nullptr ? container->GetDeviceContainer() : nullptr;
  // Without a device map the new records stay in the selection, but with neither parent nor bound
  // operands.
  if (deviceMap == nullptr) return;
  for (int i = first; i < selection->GetSize(); ++i) {
    CVRKSelectObj* record = selection->GetRecord(i);
    if (record == nullptr || record->m_entity == nullptr) continue;
    if (record->m_kind != CVRKSelectObj::kCell && record->m_kind != CVRKSelectObj::kLineComment) continue;
    record->m_entity->SetParent(container);
    record->m_entity->MakeDeviceEntity(deviceMap);
  }
}

int CDiagramClipboardHandler::CheckPasteLadder(CDiagramEntityContainer*, CVRKLadderCmtViewManager*) {
  const QClipboard* clipboard = SystemClipboard();
  if (clipboard == nullptr) return 0;
  const QMimeData* data = clipboard->mimeData();
  // Looks at the format only; the image itself is first read when pasting.
  return data != nullptr && data->hasFormat(m_strFormat) ? 1 : 0;
}

// ---- The clone list ----

void CDiagramClipboardHandler::Copy(CDiagramEntity* cell) {
  // Cleared before the null test, so copying a null cell empties the list.
  ClearPaste();
  if (cell == nullptr) return;
  if (std::unique_ptr<CDiagramEntity> clone = MovedClone(cell)) m_paste.Add(clone.release());
}

void CDiagramClipboardHandler::CopyAllSelected(CDiagramEntityContainer* container) {
  ClearPaste();
  const CVRKLadderEntityContainer* list = CellList(container);
  if (list == nullptr) return;
  for (CDiagramEntity* cell : list->GetData()) {
    if (cell == nullptr || cell->IsSelected() == 0) continue;
    std::unique_ptr<CDiagramEntity> clone = MovedClone(cell);
    if (!clone) continue;
    // The base Copy leaves the group out, so it is set by hand. Paste needs it to tell which
    // clones belong together.
    clone->SetGroup(cell->GetGroup());
    m_paste.Add(clone.release());
  }
}

void CDiagramClipboardHandler::Paste(CDiagramEntityContainer* container) {
  CVRKLadderEntityContainer* list = CellList(container);
  if (list == nullptr) return;
  // Each group of the held clones gets a new number, in order of appearance.
  std::map<int, int> groups;
  // A first pass fixes one new number per group, so that pasted cells do not join the group of
  // their originals and get selected with them. If the next numbers are 101 and 102, clones with
  // groups 5, 5, 0, 9 are pasted with 101, 101, 0, 102.
  for (CObject* object : m_paste) {
    const auto* cell = static_cast<const CDiagramEntity*>(object);
    const int group = cell->GetGroup();
    if (group != 0 && groups.find(group) == groups.end()) groups.emplace(group, NextUniqueNumber());
  }
  for (CObject* object : m_paste) {
    auto* cell = static_cast<CDiagramEntity*>(object);
    // A clone of the held clone goes into the list, so the same content can be pasted again. The
    // shift by 10 units was made when copying, so a second paste lands on the same spot as the
    // first.
    std::unique_ptr<CDiagramEntity> clone = cell->Clone();
    if (!clone) continue;
    const auto it = groups.find(cell->GetGroup());
    clone->SetGroup(it != groups.end() ? it->second : 0);
    list->Add(clone.release());
  }
}

void CDiagramClipboardHandler::ClearPaste() {
  // Each cell leaves the list before it is deleted, so the list never holds a dangling pointer.
  while (!m_paste.IsEmpty()) {
    const int last = m_paste.GetSize() - 1;
    CObject* cell = m_paste.GetAt(last);
    m_paste.RemoveAt(last);
    delete cell;
  }
}

// ---- The application's handler ----

CVRKLadderClipboardHandler::~CVRKLadderClipboardHandler() { ClearPaste(); }

// Fills the same list as the base. Since Paste adds nothing in this class, the clones are to be
// had through GetPaste.
void CVRKLadderClipboardHandler::Copy(CDiagramEntity* cell) { CDiagramClipboardHandler::Copy(cell); }

void CVRKLadderClipboardHandler::CopyAllSelected(CDiagramEntityContainer* container) {
  CDiagramClipboardHandler::CopyAllSelected(container);
}
