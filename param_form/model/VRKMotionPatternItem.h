#pragma once
// One motion pattern: its number (the row of the pattern list) and its text,
// which the motion pattern compiler turns into byte code. In the parameter
// image an item is the number (16 bits, little-endian) and the text in the
// Korean code page with its NUL.

#include <QString>
#include <QStringList>

#include "foundation/device_map/ObArray.h"

class CVRKMotionPatternItem : public CObject {
 public:
  CVRKMotionPatternItem() = default;
  CVRKMotionPatternItem(unsigned short number, const QString& text) : number_(number), text_(text) {}

  unsigned short GetPatternNo() const { return number_; }
  void SetPatternNo(unsigned short number) { number_ = number; }
  QString GetPatternString() const { return text_; }
  void SetPatternString(const QString& text) { text_ = text; }

  // Appends the record's 2 print lines.
  void MakePrintData(QStringList& lines) const;

 private:
  unsigned short number_ = 0;
  QString text_;
};
