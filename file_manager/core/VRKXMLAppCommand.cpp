/*
 * Appends a controller type's instruction ids to the list given through SetAppCommands, which must
 * be called before loading.
 */
#include "file_manager/core/VRKXMLAppCommand.h"

#include "file_manager/core/DescriptionLines.h"
#include "file_manager/core/VRKFileManagerPaths.h"

int CVRKXMLAppCommand::LoadAppCommands(int seriesCode, int typeCode) {
  return LoadAppCommandsFile(
      VRKFileManagerPaths::DescriptionFile(seriesCode, typeCode, QStringLiteral("appcmd.xml")));
}

int CVRKXMLAppCommand::LoadAppCommandsFile(const QString& path) {
  if (appCommands == nullptr) return 0;
  if (!description::Load(*this, path)) return 0;

  bool inList = false;
  for (const CListElement& element : elements) {
    if (!inList) {
      inList = element.text.contains(QLatin1String("APP_COMMANDS"));
      continue;
    }
    QString value;
    if (!description::Values(element.text).next(value)) break;
    // Starts at 0 for every line, so a value that hexWord stores nothing for is appended as 0, not
    // as the previous id.
    int id = 0;
    description::hexWord(value, id);
    appCommands->push_back(static_cast<quint16>(id));
  }
  // Also reached when the marker line never appears; the target is then unchanged.
  return 1;
}
