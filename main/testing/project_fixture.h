#pragma once
// For tests of the project object: a project information made by hand, with
// a small controller whose every special code differs from the others.
//
//   auto info = kv::testing::HandMadeProjectInfo(QStringLiteral("line1.kvp"));
//   CVRKDocEntity project(nullptr, 7);
//   project.BuildProject(std::move(info));
//
// Device kinds, in this order: P (bits and words, P000-P063F), D (words,
// D0000-D9999), T (timers) and the general-purpose UW/UB group; P and D are
// linked into UW/UB. Special devices: D0010 and P0005 exist, the third has
// code -1 and the fourth an address the map lacks (D 20000). The instruction
// ids are the whole instruction table.

#include <QString>

#include <memory>

#include "file_manager/core/VRKProjectInfo.h"
#include "foundation/app_command/VRKAppCommandTable.h"
#include "foundation/device_map/XMLDeviceInfo.h"
#include "foundation/device_map/testing/device_map_fixture.h"
#include "foundation/shared_data/VRKDeviceConfig.h"
#include "foundation/shared_data/VRKDeviceSymbol.h"
#include "foundation/shared_data/VRKProjectProperty.h"
#include "foundation/shared_data/VRKSpecialDeviceInfo.h"
#include "foundation/shared_data/VRKUBUWDeviceRange.h"
#include "foundation/shared_data/VRKUsedDeviceViewInfo.h"

namespace kv::testing {

struct HandMadeCodes {
  static constexpr int kVirtualBit = 0x0F;
  static constexpr int kVirtualWord = 0xF0;
  static constexpr int kUnknownBit = 0x11;
  static constexpr int kUnknownWord = 0x91;
  static constexpr int kIndexRegister = 0xC0;
  static constexpr int kSpecialFlagBit = 0x12;
  static constexpr int kSpecialFlagWord = 0x92;
  static constexpr int kGpUB = 0x78;
  static constexpr int kGpUW = 0xF8;
  static constexpr int kWordD = 0xA8;
  static constexpr int kBitP = 0x02;
  static constexpr int kProgramSteps = 8000;
};

inline std::unique_ptr<CVRKSpecialDeviceInfo> SpecialDevice(int code, int address, const char* variable,
                                                            const char* comment) {
  auto special = std::make_unique<CVRKSpecialDeviceInfo>();
  special->code = code;
  special->address = address;
  special->variable = QString::fromUtf8(variable);
  special->comment = QString::fromUtf8(comment);
  return special;
}

// `fileName` and `path` go into the property; an empty path makes a new
// project.
inline std::unique_ptr<CVRKProjectInfo> HandMadeProjectInfo(const QString& fileName = QString(),
                                                            const QString& path = QString()) {
  using Codes = HandMadeCodes;
  auto info = std::make_unique<CVRKProjectInfo>();
  CVRKProjectProperty& property = *info->property;
  property.version = QStringLiteral("VT VER1.00");
  property.fileName = fileName;
  property.pathName = path;
  property.seriesCode = 130;
  property.typeCode = 'A';
  property.seriesName = QStringLiteral("VT130");
  property.typeName = QStringLiteral("VT130-A");
  property.language = 0;

  CVRKDeviceConfig& config = *info->deviceConfig;
  config.programSteps = Codes::kProgramSteps;
  config.parameterDll = QStringLiteral("VRKParam8241.dll");
  config.firmwareAddress = QStringLiteral("H0800");
  config.firmwareOffset = 16;
  config.virtualBitCode = Codes::kVirtualBit;
  config.virtualWordCode = Codes::kVirtualWord;
  config.unknownBitCode = Codes::kUnknownBit;
  config.unknownWordCode = Codes::kUnknownWord;
  config.indexRegisterCode = Codes::kIndexRegister;
  config.specialFlagBitCode = Codes::kSpecialFlagBit;
  config.specialFlagWordCode = Codes::kSpecialFlagWord;
  config.gpUBCode = Codes::kGpUB;
  config.gpUWCode = Codes::kGpUW;

  for (const CXMLDeviceInfo& definition :
       {devmap_test::bitP(), devmap_test::wordD(), devmap_test::timerT(), devmap_test::generalU()}) {
    config.deviceDefinitions.push_back(std::make_unique<CXMLDeviceInfo>(definition));
  }
  auto range = [&config](int start, int end, int first, int second) {
    auto r = std::make_unique<CVRKUBUWDeviceRange>();
    r->startAddr = start;
    r->endAddr = end;
    r->firstCode = first;
    r->secondCode = second;
    config.ubuwRanges.push_back(std::move(r));
  };
  range(0, 63, 0x82, Codes::kBitP);
  range(1000, 1999, Codes::kWordD, 0);

  auto symbol = std::make_unique<CVRKDeviceSymbol>();
  symbol->number = 0;
  symbol->symbol = QStringLiteral("P");
  symbol->firstCode = Codes::kBitP;
  symbol->secondCode = 0x82;
  config.deviceSymbols.push_back(std::move(symbol));

  config.specialDevices.push_back(SpecialDevice(Codes::kWordD, 10, "SP_DATA", "special data word"));
  config.specialDevices.push_back(SpecialDevice(Codes::kBitP, 5, "SP_FLAG", "special flag bit"));
  config.specialDevices.push_back(SpecialDevice(-1, 11, "NO_CODE", "never looked up"));
  config.specialDevices.push_back(SpecialDevice(Codes::kWordD, 20000, "OUTSIDE", "not in the map"));

  auto view = std::make_unique<CVRKUsedDeviceViewInfo>();
  view->name = QStringLiteral("P");
  view->firstCode = Codes::kBitP;
  view->secondCode = 0x82;
  config.usedDeviceViews.push_back(std::move(view));

  for (const VRK_APP_COMMAND_INFO& row : VRKAppCommandRows()) info->appCommands.push_back(row.wID);
  return info;
}

}  // namespace kv::testing
