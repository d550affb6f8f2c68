/*
 * Keeps the list in numbered profile keys: add() rebuilds it from paths() and rewrites every key.
 */
#include "platform/recent_file_list.h"

namespace kv {

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString keyOf(int index) { return QStringLiteral("File%1").arg(index + 1); }

}  // namespace

QStringList RecentFileList::paths() const {
  QStringList result;
  for (int i = 0; i < kMaxEntries; ++i) {
    const QString entry = profile_.readString(kSection, keyOf(i));
    if (!entry.isEmpty()) result.append(entry);
  }
  return result;
}

bool RecentFileList::add(const QString& path) {
  if (path.isEmpty()) return true;
  QStringList entries = paths();
  entries.removeAll(path);
  entries.prepend(path);
  bool written = true;
  // value(i) is empty past the end, so spare keys are blanked and paths() skips them. The write
  // stands before "&& written" so that one failure doesn't stop the later writes.
  for (int i = 0; i < kMaxEntries; ++i)
    written = profile_.writeString(kSection, keyOf(i), entries.value(i)) && written;
  return written;
}

}  // namespace kv
