#pragma once
// A controller with the device kinds that instruction operands name: inputs
// X, outputs Y, relays M, data registers D, index registers Z, timers T,
// counters C, step relays S, the virtual VB/VW area, the general-purpose
// UW/UB area and an area for devices of unknown kind. The instruction
// catalogue's tests build on it as well.

#include "foundation/device_map/testing/device_map_fixture.h"

namespace devmap_test {

// Words and bits, three decimal digits and one hex digit: <symbol>000 to
// <symbol><last>F, at UW/UB <uw>.
inline Definition bitAndWord(const char* symbol, int wordCode, int bitCode, const char* last, int uw, int direct) {
  Definition d = blank();
  d.wordUsed = 1;
  d.wordCode = wordCode;
  d.wordSymbol = QString::fromLatin1(symbol);
  d.bitUsed = 1;
  d.bitCode = bitCode;
  d.bitSymbol = QString::fromLatin1(symbol);
  d.highLen = 3;
  d.lowLen = 1;
  d.lowMath = 16;
  d.startAddr = QStringLiteral("0000");
  d.endAddr = QString::fromLatin1(last);
  d.startUWAddr = uw;
  d.startUBAddr = uw;
  d.directWordAddr = direct;
  d.directBitAddr = direct;
  return d;
}

// Words only: <symbol> and highLen digits, 0 to end.
inline Definition wordsOnly(const char* symbol, int wordCode, int highLen, const char* end, int uw, int direct) {
  Definition d = blank();
  d.wordUsed = 1;
  d.wordCode = wordCode;
  d.wordSymbol = QString::fromLatin1(symbol);
  d.highLen = highLen;
  d.endAddr = QString::fromLatin1(end);
  d.startUWAddr = uw;
  d.startUBAddr = uw;
  d.directWordAddr = direct;
  d.directBitAddr = direct;
  return d;
}

struct OperandController {
  // Device codes.
  static constexpr int X_W = 0x80, X_B = 0x03;
  static constexpr int Y_W = 0x81, Y_B = 0x04;
  static constexpr int M_W = 0x82, M_B = 0x05;
  static constexpr int D_W = 0xA8;
  static constexpr int Z_W = 0xA9;
  static constexpr int T_W = 0xC0;
  static constexpr int C_W = 0xC1;
  static constexpr int S_B = 0x20;
  static constexpr int VW = 0xF0, VB = 0x0F;
  static constexpr int UW = 0xF8, UB = 0x78;
  static constexpr int UNKNOWN_W = 0xFE, UNKNOWN_B = 0x7E;
  // A code no group has.
  static constexpr int NO_CODE = 0x7D;

  explicit OperandController(int series = 100) : map(9, series) {
    map.SetVirtualBitDeviceID(VB);
    map.SetVirtualWordDeviceID(VW);
    map.SetUnknownBitDeviceID(UNKNOWN_B);
    map.SetUnknownWordDeviceID(UNKNOWN_W);
    map.SetIndexRegisterDeviceID(Z_W);
    map.SetGpUBDeviceID(UB);
    map.SetGpUWDeviceID(UW);

    add(map, bitAndWord("X", X_W, X_B, "063F", 0, 100));
    add(map, bitAndWord("Y", Y_W, Y_B, "063F", 64, 200));
    add(map, bitAndWord("M", M_W, M_B, "127F", 128, 300));
    Definition d = wordD();  // D0000 to D9999 at UW1000
    d.directWordAddr = 50000;
    add(map, d);
    add(map, wordsOnly("Z", Z_W, 1, "7", 2000, 7000));  // Z0 to Z7 at UW2000
    add(map, wordsOnly("T", T_W, 4, "0255", 5000, 5000));
    add(map, wordsOnly("C", C_W, 4, "0255", 5000, 5300));
    Definition s = stepS();  // S000.00 to S127.99 at UB3000
    s.wordCode = 0xA0;
    s.startUWAddr = 3000;
    s.startUBAddr = 3000;
    add(map, s);
    add(map, virtualV());
    Definition unknown = bitAndWord("?", UNKNOWN_W, UNKNOWN_B, "999F", 5000, 40000);
    unknown.highLen = 4;
    unknown.startAddr = QStringLiteral("00000");
    unknown.endAddr = QStringLiteral("9999F");
    add(map, unknown);
    add(map, generalU());  // UW0000 to UW4095, UB00000 to UB4095F

    map.SetDeviceRange(0, 63, X_W, X_B);
    map.SetDeviceRange(64, 127, Y_W, Y_B);
    map.SetDeviceRange(128, 255, M_W, M_B);
    map.SetDeviceRange(1000, 1999, D_W, NO_CODE);
    map.SetDeviceRange(2000, 2007, Z_W, NO_CODE);
    map.SetDeviceRange(3000, 3127, NO_CODE, S_B);
  }

  CVRKDeviceEntity* word(const char* name) { return map.GetDeviceEntity(QString::fromLatin1(name), 0); }
  CVRKDeviceEntity* bit(const char* name) { return map.GetDeviceEntity(QString::fromLatin1(name), 1); }

  CVRKDeviceContainer map;
};

}  // namespace devmap_test
