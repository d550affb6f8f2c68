/*
 * Writes debug text to a size-limited file, opening and closing it on each call.
 */
#include "ladder_editor/model/VRKDumpText.h"

#include <QFile>
#include <QFileInfo>

#include "platform/message_box.h"
#include "platform/paths.h"

void AppendDumpText(const QString& text, const QString& fileName) {
  const QString path = kv::resolvePath(fileName);
  QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Append;
  // A missing file has size 0, so it takes the append path, which creates it.
  if (QFileInfo(path).size() > kDumpFileLimit) mode = QIODevice::WriteOnly | QIODevice::Truncate;
  QFile file(path);
  if (!file.open(mode)) {
    kv::showMessageBox(QString::asprintf("Debug File Open Fail (%d)", static_cast<int>(file.error())));
    return;
  }
  file.write(text.toUtf8());
}
