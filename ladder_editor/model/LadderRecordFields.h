#pragma once
// What the ladder's selection records (the XML form and the clipboard image)
// share: the widths of their text fields, how flags are stored, and which
// ladder codes are cells.

#include <QtGlobal>

namespace kv::ladder_record {

constexpr int kCmdStringWidth = 128;
constexpr int kSymbolWidth = 256;

// A flag is stored as 1 or 0 and read back as any non-zero value.
inline qint16 Flag16(int flag) { return flag != 0 ? 1 : 0; }
inline int FlagOf(qint16 stored) { return stored != 0 ? 1 : 0; }

inline bool IsCellCode(int code) {
  switch (code) {
    case 32:
    case 80:
    case 96:
    case 97:
    case 112:
    case 113:
    case 114:
    case 128:
    case 129:
    case 130:
    case 256:
    case 257:
    case 258:
    case 259:
    case 2432: return true;
    default: return false;
  }
}

}  // namespace kv::ladder_record
