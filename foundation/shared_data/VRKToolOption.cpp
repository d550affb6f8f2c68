/*
 * Converts the shared colours and font to a fixed-size image and back, and copies them from one
 * option object to another. MakeBin and ParsingBin each build a table of the thirteen colours in
 * the same order, so entry i lies at byte 4 * i in both directions. A new colour therefore has to
 * enter both tables and CopyValuesTo at the same position or place, and the offsets below must
 * move with it. The modified flag stays outside the image and outside CopyValuesTo.
 */
#include "foundation/shared_data/VRKToolOption.h"

#include <algorithm>
#include <array>

#include "platform/message_traits.h"
#include "platform/record.h"

namespace {

constexpr int kColours = 0;
constexpr int kColourCount = 13;
constexpr int kFontName = 52;
constexpr int kFontSize = 82;

// The fields lie end to end: 0 + 4 * 13 = 52, 52 + 2 * 15 = 82, 82 + 4 = 86. Changing a count or
// an offset alone stops the build.
static_assert(kColours + 4 * kColourCount == kFontName);
static_assert(kFontName + 2 * CVRKToolOption::kFontNameUnits == kFontSize);
static_assert(kFontSize + 4 == CVRKToolOption::kImageSize);

}  // namespace

// The flag is stored before the message goes out, so a receiver that asks IsModified gets the new
// value.
void CVRKToolOption::SetModified(int modified) {
  modified_ = modified;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
}

// Only the target's flag is cleared; the source keeps its own. A null target returns before the
// message, so nothing is announced.
void CVRKToolOption::CopyTo(CVRKToolOption* target) const {
  if (target == nullptr) return;
  target->modified_ = 0;
  kv::sendToMain<kv::wm::UM_PROGRAM_CHANGED>();
  CopyValuesTo(*target);
}

// Nothing checks this list at compile time: a field left out here would keep the target's old
// value.
void CVRKToolOption::CopyValuesTo(CVRKToolOption& target) const {
  target.colorCommandText_ = colorCommandText_;
  target.colorBackground_ = colorBackground_;
  target.colorSelectArea_ = colorSelectArea_;
  target.colorSelectAreaCursor_ = colorSelectAreaCursor_;
  target.colorEditAreaBackground_ = colorEditAreaBackground_;
  target.colorEditSelectArea_ = colorEditSelectArea_;
  target.colorEditSelectAreaCursor_ = colorEditSelectAreaCursor_;
  target.colorIOCommentText_ = colorIOCommentText_;
  target.colorIOCommentBackground_ = colorIOCommentBackground_;
  target.colorRungCommentText_ = colorRungCommentText_;
  target.colorRungCommentBackground_ = colorRungCommentBackground_;
  target.colorMonitoringText_ = colorMonitoringText_;
  target.colorEffectIOText_ = colorEffectIOText_;
  target.fontName_ = fontName_;
  target.fontSize_ = fontSize_;
}

int CVRKToolOption::MakeBin(QByteArray& buffer) const {
  // The position in this table fixes the place in the image: colorBackground_ is entry 1 at byte
  // 4, colorEffectIOText_ entry 12 at byte 48.
  const std::array<COLORREF, kColourCount> colours = {colorCommandText_,
                                                      colorBackground_,
                                                      colorSelectArea_,
                                                      colorSelectAreaCursor_,
                                                      colorEditAreaBackground_,
                                                      colorEditSelectArea_,
                                                      colorEditSelectAreaCursor_,
                                                      colorIOCommentText_,
                                                      colorIOCommentBackground_,
                                                      colorRungCommentText_,
                                                      colorRungCommentBackground_,
                                                      colorMonitoringText_,
                                                      colorEffectIOText_};
  kv::RecordWriter w(kImageSize);
  for (int i = 0; i < kColourCount; ++i) w.setU32(kColours + 4 * i, colours[static_cast<size_t>(i)]);
  // "Arial" fills bytes 52 to 61 and a 20-unit name is cut to 15. The loop writes nothing after
  // the name, so the zeros behind it come from the fresh writer.
  const qsizetype units = std::min<qsizetype>(fontName_.size(), kFontNameUnits);
  for (qsizetype i = 0; i < units; ++i) w.setU16(kFontName + 2 * i, fontName_.at(i).unicode());
  w.setI32(kFontSize, fontSize_);
  buffer = w.bytes();
  return kImageSize;
}

int CVRKToolOption::ParsingBin(QByteArrayView buffer) {
  // Checked before the first member is assigned, so an 85-byte buffer leaves the object as it was.
  if (buffer.size() < kImageSize) return 0;
  kv::RecordReader r(buffer.first(kImageSize));
  // Pointers to the members, in MakeBin's order, let one loop store straight into the object.
  std::array<COLORREF*, kColourCount> colours = {&colorCommandText_,
                                                 &colorBackground_,
                                                 &colorSelectArea_,
                                                 &colorSelectAreaCursor_,
                                                 &colorEditAreaBackground_,
                                                 &colorEditSelectArea_,
                                                 &colorEditSelectAreaCursor_,
                                                 &colorIOCommentText_,
                                                 &colorIOCommentBackground_,
                                                 &colorRungCommentText_,
                                                 &colorRungCommentBackground_,
                                                 &colorMonitoringText_,
                                                 &colorEffectIOText_};
  for (int i = 0; i < kColourCount; ++i) *colours[static_cast<size_t>(i)] = r.u32(kColours + 4 * i);
  // The name ends at its first zero unit or after the field's 15 units.
  QString name;
  for (int i = 0; i < kFontNameUnits; ++i) {
    const quint16 unit = r.u16(kFontName + 2 * i);
    if (unit == 0) break;
    name.append(QChar(unit));
  }
  // A field that starts with a zero unit gives an empty name, not the default face.
  fontName_ = name;
  fontSize_ = r.i32(kFontSize);
  return kImageSize;
}
