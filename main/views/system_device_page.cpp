/*
 * Pages through the words of one device group and writes them as text to a 4 by 4 grid. Changes to
 * the group, the start word or the word size go through RegisterPage, which lists the words to be
 * polled, and then Refresh, which draws them. Refresh gets its numbers from Value, which reads the
 * group while live and the snapshot while paused. pageStart counts words within the group, and
 * doubleWord sets whether a cell covers one word or two.
 */
#include "main/views/system_device_page.h"

#include <algorithm>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/shared_data/VRKDataArray.h"
#include "main/views/spread_grid.h"

namespace kv {

// make_unique zeroes the array, so the snapshot reads as 0 until the first Pause.
SystemDevicePage::SystemDevicePage(GridSurface* surface)
    : grid(surface), snapshot(std::make_unique<quint16[]>(CVRKDeviceContainer::kValueImageSize)) {}

SystemDevicePage::~SystemDevicePage() = default;

// The -1 without a group lies below any page start, so nothing counts as being on the page.
int SystemDevicePage::LastWord() const { return group != nullptr ? group->GetEndWordAddr() : -1; }

void SystemDevicePage::SelectGroup(CVRKDeviceGroup* chosen) {
  if (chosen == nullptr) {
    wordCode = -1;
    bitCode = -1;
    Refresh();
    return;
  }
  // The codes decide, not the pointer: another object with the same codes is not taken over. After
  // a null choice the codes are -1, so the earlier kind can be chosen again.
  if (group != nullptr && chosen->GetWordCode() == wordCode && chosen->GetBitCode() == bitCode) return;
  group = chosen;
  wordCode = chosen->GetWordCode();
  bitCode = chosen->GetBitCode();
  pageStart = 0;
  RegisterPage();
  Refresh();
}

void SystemDevicePage::ChooseFormat(int index) {
  if (index < kUnsigned || index > kSigned) return;
  viewOption = index;
  const int before = doubleWord;
  // Derived from the box each time: with the box checked, going from hex to binary gives 0, and
  // going on to signed gives 1 again.
  doubleWord = (index != kBinary && doubleWordChecked) ? 1 : 0;
  // The page spans 16 or 32 words depending on doubleWord, so a change alters which words must be
  // listed.
  if (doubleWord != before) RegisterPage();
  Refresh();
}

void SystemDevicePage::CheckDoubleWord(bool checked) {
  doubleWordChecked = checked;
  if (checked && viewOption == kBinary) viewOption = kUnsigned;
  const int before = doubleWord;
  doubleWord = checked ? 1 : 0;
  if (doubleWord != before) RegisterPage();
  Refresh();
}

void SystemDevicePage::Run() { live = 1; }

void SystemDevicePage::Pause() {
  live = 0;
  if (deviceContainer != nullptr) {
    deviceContainer->CopyAllValue(snapshot.get());
  } else {
    // Without a container the paused values read as 0 instead of those of an earlier pause.
    std::fill_n(snapshot.get(), CVRKDeviceContainer::kValueImageSize, quint16{0});
  }
}

void SystemDevicePage::PageBack() {
  pageStart = std::max(0, pageStart - (doubleWord ? 32 : 16));
  RegisterPage();
  Refresh();
}

void SystemDevicePage::PageForward() {
  const int last = LastWord();
  if (doubleWord) {
    // Near the end the page is pulled back to finish on the last word. With last = 99, single
    // words go from 64 to 80 and then to 84, which shows 84 to 99; double words go from 64 to 68.
    pageStart = last < pageStart + 63 ? last - 31 : pageStart + 32;
  } else {
    pageStart = last < pageStart + 31 ? last - 15 : pageStart + 16;
  }
  // A kind shorter than a page starts at its first word.
  pageStart = std::max(0, pageStart);
  RegisterPage();
  Refresh();
}

void SystemDevicePage::RegisterPage() {
  if (monitorList == nullptr) return;
  monitorList->RemoveAll();
  if (group != nullptr && wordCode >= 0) {
    // Clipped to the group's last word, so a short kind lists fewer entries.
    const int end = std::min(LastWord(), pageStart + (doubleWord ? 31 : 15));
    for (int address = pageStart; address <= end; ++address) {
      if (CVRKDeviceEntity* entity = group->GetDeviceEntity(wordCode, address)) monitorList->Add(entity);
    }
  }
  // Set after the list is filled, and also when it stays empty, so that emptying it is flagged
  // too.
  monitorList->SetOnlineMonitorRegist(1);
}

void SystemDevicePage::Unregister() {
  if (monitorList == nullptr) return;
  monitorList->RemoveAll();
  monitorList->SetOnlineMonitorRegist(1);
}

// Needs a group; Refresh returns early without one.
quint32 SystemDevicePage::Value(int address) const {
  if (live) return group->GetDeviceMonitorValue(address, doubleWord);
  // The snapshot covers the whole image, so the group's offset is added to the address. The sum is
  // 64-bit to keep it from overflowing before the range check.
  const qint64 index = static_cast<qint64>(address) + group->GetDirectWordAddr();
  const qint64 high = doubleWord ? index + 1 : index;
  if (index < 0 || high >= CVRKDeviceContainer::kValueImageSize) return 0;
  const quint32 low = snapshot[static_cast<std::size_t>(index)];
  if (!doubleWord) return low;
  // The lower address holds the low half: 0x5678 followed by 0x1234 gives 0x12345678.
  return low | (static_cast<quint32>(snapshot[static_cast<std::size_t>(high)]) << 16);
}

QString SystemDevicePage::FormatValue(quint32 value, int format, int isDouble) {
  switch (format) {
    case kHex:
      return QStringLiteral("%1").arg(value, isDouble ? 8 : 4, 16, QLatin1Char('0')).toUpper();
    case kBinary:
      return QStringLiteral("%1").arg(value & 0xFFFFu, 16, 2, QLatin1Char('0'));
    case kSigned:
      if (isDouble) return QString::number(static_cast<qint32>(value));
      // Narrowed to 16 bits first so that bit 15 becomes the sign: 65535 shows as -1.
      return QString::number(static_cast<qint16>(static_cast<quint16>(value)));
    default:
      return QString::number(value);
  }
}

QString SystemDevicePage::RowHeader(const CVRKDeviceGroup& group, int address) {
  const QString symbol = group.IsUseWord() ? group.GetWordSymbol() : group.GetBitSymbol();
  // The word symbol's length sets the padding even when the bit symbol is shown: address 16
  // becomes 016 for length 4, 00016 for length 5 and 0016 otherwise.
  int digits = 4;
  if (group.GetWordSymbolLen() == 4) digits = 3;
  if (group.GetWordSymbolLen() == 5) digits = 5;
  return symbol + QStringLiteral("%1").arg(address, digits, 10, QLatin1Char('0'));
}

void SystemDevicePage::Refresh() {
  if (group == nullptr) return;
  const int step = doubleWord ? 2 : 1;
  for (int c = 0; c < GridSurface::kColumns; ++c) {
    grid->SetCellText(c + 1, 0, c == 0 ? QStringLiteral("0") : QStringLiteral("+%1").arg(c * step));
  }
  const int last = LastWord();
  pageBackEnabled = pageStart > (doubleWord ? 16 : 8);
  pageForwardEnabled = !(last < pageStart + (doubleWord ? 40 : 20));
  for (int r = 1; r <= GridSurface::kRows; ++r) {
    int address = pageStart + (r - 1) * GridSurface::kColumns * step;
    if (address > last) {
      // Blanks the row header as well, or text from a longer page would remain.
      for (int c = 0; c <= GridSurface::kColumns; ++c) grid->SetCellText(c, r, QString());
      continue;
    }
    grid->SetCellText(0, r, RowHeader(*group, address));
    for (int c = 1; c <= GridSurface::kColumns; ++c, address += step) {
      grid->SetCellText(c, r, address > last ? QString() : FormatValue(Value(address), viewOption, doubleWord));
    }
  }
}

void SystemDevicePage::EditActiveCell() {
  int column = 0;
  int row = 0;
  if (!grid->GetActiveCell(column, row)) return;
  // Must come before StartEdit, which ignores a cell that is not editable.
  grid->SetEditCell(column, row, kEditLength);
  grid->StartEdit();
}

void SystemDevicePage::ResetActiveCell() {
  int column = 0;
  int row = 0;
  if (grid->GetActiveCell(column, row)) grid->SetStaticCell(column, row);
}

}  // namespace kv
