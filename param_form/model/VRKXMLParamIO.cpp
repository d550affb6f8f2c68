/*
 * Reads an option file into up to sixteen caller-supplied tag lists. The targets and the file name
 * are set first; loading then walks the lines, where a marker selects the current target and each
 * following row is appended to it as a new tag. Targets are kept as plain pointers, so the lists
 * must stay alive until loading is over.
 */
#include "param_form/model/VRKXMLParamIO.h"

#include <memory>

#include "VRKTagInfo.h"
#include "file_manager/core/VRKFileManagerPaths.h"
#include "foundation/device_map/ObjArray.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "param_form/model/ParamFormFiles.h"
#include "param_form/model/VRKXMLParamCommon.h"

namespace {

// The markers in the order they are tested on a line, with their lists.
// "SIO_OUTREG" is tested before "SIO_DATABIT", so the order differs from
// the order of the lists.
constexpr struct {
  const char* marker;
  int list;
} kMarkerOrder[] = {
    {"FILTER_TAG_NAME", CVRKXMLParamIO::kFilterTagName},
    {"FILTER_OPTIONS", CVRKXMLParamIO::kFilterOptions},
    {"INTERRUPT_TAG_NAME", CVRKXMLParamIO::kInterruptTagName},
    {"INTERRUPT_OPTIONS", CVRKXMLParamIO::kInterruptOptions},
    {"MATRIX_INREG", CVRKXMLParamIO::kMatrixInReg},
    {"MATRIX_OUTREG", CVRKXMLParamIO::kMatrixOutReg},
    {"SEVENSEG_OUTCOM", CVRKXMLParamIO::kSevenSegOutCom},
    {"SEVENSEG_OUTSEG", CVRKXMLParamIO::kSevenSegOutSeg},
    {"SIO_OUTREG", CVRKXMLParamIO::kSioOutReg},
    {"ENCODER_INREG", CVRKXMLParamIO::kEncoderInReg},
    {"ENCODER_OUTREG", CVRKXMLParamIO::kEncoderOutReg},
    {"COUNTER_INREG", CVRKXMLParamIO::kCounterInReg},
    {"PATTERN_OUTREG", CVRKXMLParamIO::kPatternOutReg},
    {"SIO_DATABIT", CVRKXMLParamIO::kSioDataBit},
    {"SIO_DATACOUNT", CVRKXMLParamIO::kSioDataCount},
    {"PULSE_OUTREG", CVRKXMLParamIO::kPulseOutReg},
};

// The list a line switches to, or -1 when it is a row.
int ListOf(const QString& line) {
  // The first marker found in table order decides, so a line holding both SIO_OUTREG and
  // SIO_DATABIT selects SIO_OUTREG.
  for (const auto& entry : kMarkerOrder)
    if (line.contains(QLatin1String(entry.marker))) return entry.list;
  return -1;
}

}  // namespace

const char* CVRKXMLParamIO::MarkerOf(int list) {
  for (const auto& entry : kMarkerOrder)
    if (entry.list == list) return entry.marker;
  // An unknown number, such as kListCount, gives an empty string and not null.
  return "";
}

void CVRKXMLParamIO::SetTargetList(int list, CObjArray* target) {
  if (list >= 0 && list < kListCount) targets_[static_cast<std::size_t>(list)] = target;
}

void CVRKXMLParamIO::SetTargetLists(CObjArray* targets) {
  // A non-null argument must point to at least kListCount consecutive lists; null clears all the
  // targets.
  for (int list = 0; list < kListCount; ++list) SetTargetList(list, targets == nullptr ? nullptr : &targets[list]);
}

int CVRKXMLParamIO::LoadXMLData() { return LoadXMLDataFile(VRKFileManagerPaths::ResolveStoredPath(ioFile_)); }

int CVRKXMLParamIO::LoadXMLDataFile(const QString& path) {
  if (!param_form::LoadDescriptionFile(*this, path)) return 0;

  CObjArray* target = nullptr;
  // Kept apart from target, because a null target can also mean a section whose rows are not
  // wanted.
  bool inSection = false;
  const CVRKHexaConv hex;
  for (const CListElement& element : elements) {
    const int list = ListOf(element.text);
    if (list >= 0) {
      target = targets_[static_cast<std::size_t>(list)];
      inSection = true;
      continue;
    }
    if (!inSection) continue;
    QString code, name, value;
    int position = NextQuotedValue(element.text, 0, code);
    // Each read starts where the last one ended; a -1 skips the remaining reads and reaches the
    // test below.
    if (position >= 0) position = NextQuotedValue(element.text, position, name);
    if (position >= 0) position = NextQuotedValue(element.text, position, value);
    // Tested before the tag is allocated, as without a list nothing would own it.
    if (position < 0 || target == nullptr) continue;
    // The list takes over the raw pointer. Code and value are both hex, so "0A" and "10" are
    // stored as 10 and 16.
    target->Add(new CVRKTagInfo(hex.HexaAsciiToByte(code), name, static_cast<int>(hex.HexaAsciiToDWord(value))));
  }
  return 1;
}
