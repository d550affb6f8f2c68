#pragma once
// The code a controller stores for a password of up to eight decimal digits.
//
// This is client-side obfuscation, not security: the controller keeps the
// code and the program compares codes, never passwords, so that a password
// is not sent or stored as typed. The transform must never change, or the
// codes already stored in controllers stop matching. Codes are never logged
// or shown.

#include <QString>

class CVRKPasswordCode {
 public:
  // 1 and the code for a text of 0 to 8 decimal digits; 0 (code untouched)
  // for anything else. Leading zeros count: each adds 100,000,000 to the
  // number, so "0012" and "12" give different codes; "" gives the code of 0.
  static int Transform(const QString& password, quint32& code);

  // The transform of a number (the step after the digits are read).
  static quint32 Scramble(quint32 value);
};
