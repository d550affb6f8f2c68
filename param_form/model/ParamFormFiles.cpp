/*
 * Opens a description file through a reader in three steps, create, load and check for content;
 * the first step that fails shows its own message and ends the load with 0.
 */
#include "param_form/model/ParamFormFiles.h"

#include "file_manager/core/VRKFileManagerMessages.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"

namespace param_form {

namespace {

void ShowMessage(int id) { CVRKMessageStr().VRKMessageBox(id, VRKMessageMessages::kCaption); }

}  // namespace

int LoadDescriptionFile(CXMLFile& reader, const QString& path) {
  if (!reader.Create()) {
    ShowMessage(VRKFileManagerMessages::kDescriptionReaderNotCreated);
    return 0;
  }
  if (!reader.LoadXML(path)) {
    ShowMessage(VRKFileManagerMessages::kDescriptionNotLoaded);
    return 0;
  }
  // A file that loads but yields no elements counts as a failure too.
  if (reader.GetElements().empty()) {
    ShowMessage(VRKFileManagerMessages::kDescriptionEmpty);
    return 0;
  }
  reader.Close();
  return 1;
}

}  // namespace param_form
