/*
 * Holds one process-wide popup factory in a function-local static and makes each popup through it,
 * falling back to the library's own popup while the factory is empty.
 */
#include "ladder_editor/editor/CommentPopup.h"

#include <utility>

#include "ladder_editor/editor/VRKTovicCommentDlg.h"

namespace kv {

namespace {
CommentPopupFactory& Factory() {
  static CommentPopupFactory factory;
  return factory;
}
}  // namespace

void SetCommentPopupFactory(CommentPopupFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CommentPopup> MakeCommentPopup() {
  if (Factory()) return Factory()();
  return std::make_unique<CVRKTovicCommentDlg>();
}

}  // namespace kv
