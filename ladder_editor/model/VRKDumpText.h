#pragma once
// The debug dump writer of the ladder editor library.

#include <QString>

// Appends the text to the file, creating it when missing and emptying it
// first when it has grown beyond 10,240,000 bytes. When the file cannot be
// opened, shows "Debug File Open Fail (<cause>)" and writes nothing.
void AppendDumpText(const QString& text, const QString& fileName);

// Files larger than this are emptied before the next dump is appended.
inline constexpr qint64 kDumpFileLimit = 10240000;
