/*
 * Checks and converts what the present-value and forced-I/O dialogs exchange with the controller.
 * Devices picked by name become rows of ForcedIOList, which stores a state as its display text;
 * buildText resolves the names again and turns the rows into the text to send. In the other
 * direction ReadForcedReply unpacks an answered chain, and insertRead merges a table of read
 * entries into the rows. The device name is the key of a row, so the list keeps it unique.
 */
#include "dialogs/debug/core/ForcedIO.h"

#include <algorithm>

#include "comm/VRKCommAnal.h"
#include "comm/VRKCommData.h"
#include "dialogs/debug/core/VRKDebugMessages.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"

namespace kv::debug {

bool ReadValueText(const QString& text, quint32* value) {
  if (text.isEmpty()) {
    *value = 0;
    return true;
  }
  const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  const auto isHex = [&isDigit](QChar c) {
    return isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
  };
  const int signLength = (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')) ? 1 : 0;
  const QStringView digits = QStringView(text).mid(signLength);
  if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isDigit)) {
    bool ok = false;
    // More than six digits are refused unread, leading zeros included; six are let through to the
    // range test, so "065535" works and "100000" fails there.
    const qlonglong n = digits.size() <= 6 ? text.toLongLong(&ok, 10) : 0;
    if (!ok || n < -32768 || n > 65535) return false;
    *value = static_cast<quint32>(n) & 0xFFFFu;
    return true;
  }
  // Text of plain digits never gets here: "1234" was taken as decimal, while "H1234" reads as
  // 0x1234 and "12AB" needs no prefix. A sign fails the hex test.
  const QStringView hex = QStringView(text).mid(text.front() == QLatin1Char('H') || text.front() == QLatin1Char('h') ? 1 : 0);
  if (hex.isEmpty() || hex.size() > 4 || !std::all_of(hex.begin(), hex.end(), isHex)) return false;
  bool ok = false;
  *value = hex.toUInt(&ok, 16);
  return ok;
}

QString ForcedStateText(int state) {
  switch (state) {
    case 0: return QStringLiteral("Off");
    case 1: return QStringLiteral("On");
    case 2: return QStringLiteral("Free");
    case 3: return QStringLiteral("Release");
    default: return QString();
  }
}

int ForcedStateFromText(const QString& text) {
  for (int s = 0; s <= 3; ++s) {
    if (text == ForcedStateText(s)) return s;
  }
  // The empty text of a row without a state matches none of the four, so it yields -1 and
  // buildText refuses the row.
  return -1;
}

bool IsForceableCode(int code) { return code == 0x10 || code == 0x14; }

QString ForcedIOText(const std::vector<ForcedEntry>& entries) {
  QString text = QString::asprintf("%02X", static_cast<unsigned>(entries.size()));
  for (const ForcedEntry& e : entries) {
    if (e.device == nullptr) continue;
    text += QString::asprintf("%02X", static_cast<unsigned>(e.device->GetCode()));
    text += e.device->GetDownloadCodeBreakPoint();
    text += QString::number(e.state);
  }
  return text;
}

ForcedDevicePick PickForcedDevices(CVRKDeviceContainer* devices, const QString& name, const QString& countText,
                                   int listed) {
  ForcedDevicePick pick;
  CVRKDeviceEntity* device = devices != nullptr ? devices->GetDeviceEntity(name.trimmed(), 1) : nullptr;
  if (device == nullptr) {
    // A word device exists but cannot be forced.
    const bool word = devices != nullptr && devices->GetDeviceEntity(name.trimmed(), 0) != nullptr;
    pick.message = word ? VRKDebugMessages::kNotForceable : VRKDebugMessages::kForceUnknownDevice;
    return pick;
  }
  if (!IsForceableCode(device->GetCode())) {
    pick.message = VRKDebugMessages::kNotForceable;
    return pick;
  }
  bool ok = false;
  const qlonglong count = countText.trimmed().toLongLong(&ok);
  // With 60 rows listed, a count of 3 just reaches the limit of 63 and 4 is refused.
  if (!ok || count < 1 || count + listed > kForcedIOLimit) {
    pick.message = VRKDebugMessages::kForceCount;
    return pick;
  }
  pick.chosen.push_back(device);
  for (int i = 1; i < count; ++i) {
    if (CVRKDeviceEntity* next = devices->GetDeviceEntity(device->GetCode(), device->GetAddr() + i)) {
      pick.chosen.push_back(next);
    }
  }
  return pick;
}

ForcedButtons ForcedButtonRule(int rows, int selected) {
  ForcedButtons b{};
  b.registration = rows < kForcedIOLimit;
  b.remove = selected > 0;
  b.states = selected > 0;
  b.removeAll = rows > 0;
  b.change = selected == 1;
  return b;
}

int ForcedIOList::indexOf(const QString& name) const {
  for (int i = 0; i < rowCount(); ++i) {
    if (rows_[static_cast<std::size_t>(i)].name == name) return i;
  }
  return -1;
}

int ForcedIOList::registerDevices(const std::vector<CVRKDeviceEntity*>& devices) {
  int added = 0;
  for (CVRKDeviceEntity* d : devices) {
    // Each accepted device is already in rows_ when the next is looked up, so duplicates within
    // one call are caught too. kForcedIOLimit is not tested here; PickForcedDevices applies it
    // when the devices are chosen.
    if (d == nullptr || indexOf(d->GetName()) >= 0) continue;
    rows_.push_back({d->GetName(), QString()});
    ++added;
  }
  return added;
}

int ForcedIOList::rename(int row, const QString& name) {
  if (row < 0 || row >= rowCount()) return 0;
  const int existing = indexOf(name);
  // Finding the row itself means nothing changes; this must come before the next test, which would
  // report the row as its own duplicate.
  if (existing == row) return 0;
  if (existing >= 0) return VRKDebugMessages::kAlreadyForced;
  rows_[static_cast<std::size_t>(row)].name = name;
  return 0;
}

void ForcedIOList::remove(std::vector<int> rows) {
  // Erasing from the highest index down leaves the lower ones valid: for {1, 3}, row 3 goes before
  // row 1. Duplicates are dropped first, since a second erase at the same index would take the row
  // that moved up.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it >= 0 && *it < rowCount()) rows_.erase(rows_.begin() + *it);
  }
}

void ForcedIOList::setState(const std::vector<int>& rows, int state) {
  for (int r : rows) {
    if (r >= 0 && r < rowCount()) rows_[static_cast<std::size_t>(r)].state = ForcedStateText(state);
  }
}

void ForcedIOList::setAllStates(int state) {
  for (Row& r : rows_) r.state = ForcedStateText(state);
}

void ForcedIOList::insertRead(const std::vector<ReadEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ReadEntry& e = entries[i];
    CVRKDeviceEntity* d = devices_ != nullptr ? devices_->GetDeviceEntity(e.code, e.address) : nullptr;
    if (d == nullptr || indexOf(d->GetName()) >= 0) continue;
    // i counts skipped entries as well, and min() keeps the position within the list. With X
    // registered meanwhile, a table of A and B gives A, B, X.
    const std::size_t at = std::min(i, rows_.size());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{d->GetName(), ForcedStateText(e.state)});
  }
}

bool ForcedIOList::buildText(QString* text, int* badRow) const {
  std::vector<ForcedEntry> entries;
  for (int i = 0; i < rowCount(); ++i) {
    const Row& r = rows_[static_cast<std::size_t>(i)];
    const int state = ForcedStateFromText(r.state);
    CVRKDeviceEntity* d = devices_ != nullptr ? devices_->GetDeviceEntity(r.name, 1) : nullptr;
    // The name is resolved afresh, because the row holds no device pointer. The first failing row
    // ends the build, so the caller learns which one it is and gets no partial text.
    if (state < 0 || d == nullptr || !d->IsBitDevice() || !IsForceableCode(d->GetCode())) {
      *badRow = i;
      text->clear();
      return false;
    }
    entries.push_back({d, state});
  }
  *badRow = -1;
  *text = ForcedIOText(entries);
  return true;
}

ForcedReply ReadForcedReply(const CVRKMakeCommEx* chain) {
  constexpr int kModeRead = 30;
  constexpr int kSetEffectIO = 87;
  constexpr int kReadEffectIO = 89;
  constexpr int kAcknowledged = 6;
  ForcedReply reply;
  if (chain == nullptr) return reply;
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    // Looked up before the transfer test, so that after a failed transfer the caller can still
    // tell that a write was in the chain.
    if (item != nullptr && static_cast<int>(item->GetwParam() & 0xFFFFu) == kSetEffectIO) reply.hasWrite = true;
  }
  if (chain->IsSendedPackitOK() == 0) return reply;
  reply.transferred = true;
  for (int i = 0; i < chain->GetCommDataSize(); ++i) {
    const CVRKCommData* item = chain->GetCommData(i);
    if (item == nullptr) break;
    CVRKCommAnal anal;
    // An answer that cannot be read ends the loop, but what earlier answers filled in stays in the
    // reply.
    if (anal.Anal(&item->GetRecvDataArray()) < 1) break;
    switch (static_cast<int>(item->GetwParam() & 0xFFFFu)) {
      case kModeRead:
        reply.hasMode = true;
        reply.mode = anal.GetPLCMode();
        break;
      case kSetEffectIO:
        if (anal.GetAnalCode() == kAcknowledged) reply.writeConfirmed = true;
        break;
      case kReadEffectIO:
        // Set even when the table has no entries, so an empty table differs from one that was not
        // read.
        reply.hasTable = true;
        for (int e = 0; e < anal.GetEffectIOCount(); ++e) {
          ForcedIOList::ReadEntry entry{};
          if (anal.GetEffectIO(e, entry.code, entry.address, entry.state) != 0) reply.table.push_back(entry);
        }
        break;
      default: break;
    }
  }
  return reply;
}

QString ModeLetterFromRead(int mode) {
  switch (mode) {
    case 31: return QStringLiteral("R");
    case 32: return QStringLiteral("S");
    case 33: return QStringLiteral("P");
    case 34: return QStringLiteral("D");
    // Mode 35 ends up here too; its empty letter then makes ModeRadioId return null.
    default: return QString();
  }
}

const char* ModeRadioId(const QString& letter) {
  if (letter == QLatin1String("R")) return "19058";
  if (letter == QLatin1String("S")) return "19062";
  if (letter == QLatin1String("P")) return "19060";
  if (letter == QLatin1String("D")) return "19061";
  return nullptr;
}

}  // namespace kv::debug
