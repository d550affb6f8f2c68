#pragma once
// Device definitions for tests, written as the description's
// DEVICE_DEFINITION attributes, and a small controller built from them.

#include <QString>

#include <ostream>

#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKDeviceEntity.h"
#include "foundation/device_map/VRKDeviceGroup.h"
#include "foundation/device_map/XMLDeviceInfo.h"

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace devmap_test {

// A device definition as the description reader fills it; blank() gives
// the defaults the fixtures start from (four decimal digits, no dot, range
// from 0, nothing used).
using Definition = CXMLDeviceInfo;

inline Definition blank() {
  Definition d;
  d.wordCode = 0;
  d.bitCode = 0;
  d.showUsedDevice = 1;
  d.highLen = 4;
  d.highMath = 10;
  d.lowMath = 10;
  d.startAddr = QStringLiteral("0");
  return d;
}

inline void add(CVRKDeviceContainer& map, const Definition& d) { map.Create(d); }

inline int create(CVRKDeviceGroup& group, const Definition& d) { return group.Create(d); }

// D: words only, four decimal digits, D0000 to D9999; its words sit at UW1000.
inline Definition wordD() {
  Definition d = blank();
  d.wordUsed = 1;
  d.wordCode = 0xA8;
  d.wordSymbol = QStringLiteral("D");
  d.endAddr = QStringLiteral("9999");
  d.startUWAddr = 1000;
  d.endUWAddr = 1999;
  d.startUBAddr = 1000;
  d.endUBAddr = 1999;
  return d;
}

// P: words and bits, three decimal digits and one hex digit, no dot;
// P000 to P063 (bits P0000 to P063F), at UW0 and UB0.
inline Definition bitP() {
  Definition d = blank();
  d.wordUsed = 1;
  d.wordCode = 0x82;
  d.wordSymbol = QStringLiteral("P");
  d.bitUsed = 1;
  d.bitCode = 0x02;
  d.bitSymbol = QStringLiteral("P");
  d.highLen = 3;
  d.lowLen = 1;
  d.lowMath = 16;
  d.startAddr = QStringLiteral("0000");
  d.endAddr = QStringLiteral("063F");
  d.endUWAddr = 63;
  d.endUBAddr = 63;
  return d;
}

// S: step relays, bits only, S-type words, S000.00 to S127.99 (bit code 32).
inline Definition stepS() {
  Definition d = blank();
  d.startUWAddr = 5000;
  d.startUBAddr = 5000;
  d.bitUsed = 1;
  d.bitCode = 0x20;
  d.bitSymbol = QStringLiteral("S");
  d.highLen = 3;
  d.lowLen = 2;
  d.dotSymbol = QStringLiteral(".");
  d.startAddr = QStringLiteral("000.00");
  d.endAddr = QStringLiteral("127.99");
  d.directBitAddr = 3000;
  d.showMonitorSType = 1;
  return d;
}

// K: bits with a dot but no S-type, K000.00 to K099.15 (bit code 0x10).
inline Definition dottedK() {
  Definition d = blank();
  d.startUWAddr = 5000;
  d.startUBAddr = 5000;
  d.bitUsed = 1;
  d.bitCode = 0x10;
  d.bitSymbol = QStringLiteral("K");
  d.highLen = 3;
  d.lowLen = 2;
  d.dotSymbol = QStringLiteral(".");
  d.startAddr = QStringLiteral("000.00");
  d.endAddr = QStringLiteral("099.15");
  d.directBitAddr = 4000;
  return d;
}

// T: timers, words only.
inline Definition timerT() {
  Definition d = blank();
  d.startUWAddr = 5000;
  d.startUBAddr = 5000;
  d.wordUsed = 1;
  d.wordCode = 0xC0;
  d.wordSymbol = QStringLiteral("T");
  d.endAddr = QStringLiteral("0255");
  d.directWordAddr = 5000;
  d.directBitAddr = 5000;
  d.tcDevice = 1;
  return d;
}

// VB/VW: the virtual bit and word areas.
inline Definition virtualV() {
  Definition d = blank();
  d.startUWAddr = 5000;
  d.startUBAddr = 5000;
  d.wordUsed = 1;
  d.wordCode = 0xF0;
  d.wordSymbol = QStringLiteral("VW");
  d.bitUsed = 1;
  d.bitCode = 0x0F;
  d.bitSymbol = QStringLiteral("VB");
  d.highLen = 3;
  d.lowLen = 1;
  d.lowMath = 16;
  d.startAddr = QStringLiteral("0000");
  d.endAddr = QStringLiteral("015F");
  d.directWordAddr = 6000;
  d.directBitAddr = 6000;
  return d;
}

// UW/UB: the general-purpose group, UW0000 to UW4095, UB00000 to UB4095F.
inline Definition generalU() {
  Definition d = blank();
  d.wordUsed = 1;
  d.wordCode = 0xF8;
  d.wordSymbol = QStringLiteral("UW");
  d.bitUsed = 1;
  d.bitCode = 0x78;
  d.bitSymbol = QStringLiteral("UB");
  d.gpdevice = 1;
  d.lowLen = 1;
  d.lowMath = 16;
  d.startAddr = QStringLiteral("00000");
  d.endAddr = QStringLiteral("4095F");
  d.directWordAddr = 20000;
  d.directBitAddr = 20000;
  return d;
}

// A controller with all of the above: P and D map into UW/UB; the other
// groups lie outside the general-purpose space (UW/UB 5000 and up).
struct Controller {
  explicit Controller(int series = 100) : map(7, series) {
    map.SetVirtualBitDeviceID(0x0F);
    map.SetVirtualWordDeviceID(0xF0);
    map.SetIndexRegisterDeviceID(0xC0);
    add(map, bitP());
    add(map, wordD());
    add(map, stepS());
    add(map, dottedK());
    add(map, timerT());
    add(map, virtualV());
    add(map, generalU());
    map.SetDeviceRange(0, 63, 0x82, 0x02);
    map.SetDeviceRange(1000, 1999, 0xA8, 0);
  }
  CVRKDeviceContainer map;
};

}  // namespace devmap_test
