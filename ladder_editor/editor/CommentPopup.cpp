#include "CommentPopup.h"

#include <utility>

namespace kv {

namespace {
CommentPopupFactory& Factory() {
  static CommentPopupFactory factory;
  return factory;
}
}  // namespace

void SetCommentPopupFactory(CommentPopupFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CommentPopup> MakeCommentPopup() { return Factory() ? Factory()() : nullptr; }

}  // namespace kv
