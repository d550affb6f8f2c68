#pragma once
// Keeping the views of one program document in step after an edit
// (UM_SYNC_DOCUMENT_VIEWS, mode 0, and UM_SYNC_DOCUMENT_VIEWS_LATER, mode 1).

#include <QtGlobal>

#include <vector>

class CChildFrame;
class QWidget;
class CVRKMessageEventInfo;

namespace kv {

// Among the program windows, the one whose document the record names (by
// handle) gets the update: every ladder view but the sender's (all with the
// record's instruction-list flag) updates its view lines of the record's
// kind, then redraws at once (mode 0) or is invalidated (mode 1); the first
// mnemonic view with an editor rebuilds its list and every one is
// invalidated. Nothing without a record or a matching document.
void SyncDocumentViews(const std::vector<CChildFrame*>& frames, const QWidget* sender, const CVRKMessageEventInfo* info,
                       int mode);

}  // namespace kv
