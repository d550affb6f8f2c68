#pragma once
// The recent-project list: the paths of the last four projects opened or
// saved, most recent first, kept in the application profile (section
// "Recent File List", keys "File1" to "File4").
//
// The list reads the profile each time, so every list object sees the same
// entries. An entry whose file has gone stays in the list: the caller finds
// that out when it opens it.

#include <QString>
#include <QStringList>

#include <utility>

#include "platform/settings.h"

namespace kv {

class RecentFileList {
 public:
  static constexpr int kMaxEntries = 4;

  explicit RecentFileList(Profile profile = Profile::application()) : profile_(std::move(profile)) {}

  // The entries, most recent first.
  QStringList paths() const;
  int count() const { return static_cast<int>(paths().size()); }
  // The entry at `index`, or an empty path when there is none.
  QString path(int index) const { return paths().value(index); }

  // Puts `path` at the top (an equal entry further down is removed), keeps
  // at most four entries and writes the profile at once. An empty path
  // changes nothing. Returns false when the profile could not be written.
  bool add(const QString& path);

 private:
  Profile profile_;
};

}  // namespace kv
