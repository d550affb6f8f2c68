#pragma once
// The record that travels with a view-update request to the other windows
// showing the same program, so that each finds the changed lines in its own
// view. Senders fill what they use; the record is valid only during the
// synchronous send.

#include <array>

#include "foundation/device_map/ObArray.h"

class CDiagramEntityContainer;
class CDocument;
class CVRKLadderCmtViewManager;
class EntityContainer;

class CVRKMessageEventInfo : public CObject {
 public:
  CVRKMessageEventInfo() = default;
  ~CVRKMessageEventInfo() override = default;

  // The model line shown on the manager's view row; -1 when the row is at
  // or beyond the row count or has no record.
  virtual int GetCmtLineIndex(CVRKLadderCmtViewManager& views, int row);
  // The first view row of the line's rung in the manager's view; -1 for a
  // negative or missing line.
  virtual int GetWALineIndex(EntityContainer* container, CVRKLadderCmtViewManager& views, int line);

  // The document of the changed program (written by the container).
  CDocument* m_pDocument = nullptr;
  // Set by the instruction-list editor when it sends.
  CDiagramEntityContainer* m_pContainer = nullptr;
  // 1 when the change was made in the instruction-list editor.
  int m_nNmemonicFlag = 0;
  // 1 when the first group is filled, 0 when the second is.
  int m_nRowFlag = 0;
  // View rows of the sender (or a line range from the instruction list).
  std::array<int, 4> m_rows{-1, -1, -1, -1};
  // Model lines; -1 marks a number not filled.
  std::array<int, 4> m_lines{-1, -1, -1, -1};
};

// The views of a document follow a change: wParam the window that made it
// (its own views are left alone), lParam the record.
#include "platform/message_traits.h"

class QWidget;

template <> struct kv::MessageTraits<kv::wm::UM_SYNC_DOCUMENT_VIEWS>
    : kv::MessageTypes<const QWidget*, const CVRKMessageEventInfo*> {};
template <> struct kv::MessageTraits<kv::wm::UM_SYNC_DOCUMENT_VIEWS_LATER>
    : kv::MessageTypes<const QWidget*, const CVRKMessageEventInfo*> {};
