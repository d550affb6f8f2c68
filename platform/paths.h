#pragma once
// File-system paths as the rest of the system writes them.
//
// Paths kept in files and in controller descriptions use backslashes and were
// written for a file system that ignores case. resolvePath() turns such a
// path into one that opens here: separators become '/', and every component
// that does not exist as written is matched case-insensitively against the
// entries of its folder.

#include <QString>

namespace kv {

// The folder of the running program file, without a trailing separator;
// empty when it cannot be determined.
QString executableDirectory();

// The path with '/' separators and each existing component matched without
// regard to case. Components from the first one that has no match on are
// kept as written (so a path to a file still to be created resolves too).
QString resolvePath(const QString& path);

}  // namespace kv
