/*
 * Keeps the one registered factory in a function-local static, which starts out empty.
 */
#include "ladder_editor/model/PropertyDialog.h"

namespace {

std::unique_ptr<PropertyDialogFactory>& Factory() {
  static std::unique_ptr<PropertyDialogFactory> factory;
  return factory;
}

}  // namespace

std::unique_ptr<PropertyDialogFactory> SetPropertyDialogFactory(std::unique_ptr<PropertyDialogFactory> factory) {
  // After the swap the parameter holds the previous factory, or null.
  std::swap(Factory(), factory);
  return factory;
}

PropertyDialogFactory* GetPropertyDialogFactory() { return Factory().get(); }
