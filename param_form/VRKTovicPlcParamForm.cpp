// The parameter plug-in VRKTovicPlcParamForm. Its entry points hand out the
// forms of the form table (forms/ParamFormTable.h) over the parameter model
// (model/) and hold the library-wide state: the tab count, the tab names and
// the parameter mailbox. GUI thread only.

#include "VRKTovicPlcParamForm.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstring>
#include <memory>

#include "VRKModuleInfo.h"
#include "VRKParamData.h"
#include "VRKVersionInfo.h"
#include "foundation/device_map/VRKDeviceContainer.h"
#include "foundation/device_map/VRKHexaConv.h"
#include "param_form/forms/ParamFormTable.h"
#include "param_form/model/VRKXMLParamCommon.h"

// Keeps the entry points exported even when the library is built with hidden symbols.
#define KV_PARAM_EXPORT __attribute__((visibility("default")))

namespace {

constexpr int kTabsWithoutMotion = 2;
constexpr int kTabsWithMotion = 3;
// Only the first g_tabCount names are offered, so the motion tab has to stay last.
constexpr std::array<const char*, kTabsWithMotion> kTabNames{"COMMON", "EXTENSION", "MOTION"};
constexpr int kWorkBufferSize = 4096;

// Set by Init for the whole library: the latest call decides the tabs, whichever data object is in
// use.
int g_tabCount = kTabsWithoutMotion;
std::array<unsigned char, kParamMailboxSize> g_mailbox{};

// The case of the letter matters: 'a' and 'b' have motion, 'c' and 'd' do not.
bool HasMotion(int typeCode) {
  switch (typeCode) {
    case 'A': case 'B': case 'C': case 'D': case 'a': case 'b': return true;
    default: return false;
  }
}

bool InTabs(int index) { return index >= 0 && index < g_tabCount; }

void ReadModuleDescription(CVRKParamData& data, int seriesCode, int typeCode, int* read) {
  CVRKXMLParamCommon description(seriesCode, typeCode);
  // The description loads into this object, so it must be set before LoadXMLData. A caller that
  // does not need the result passes null for read.
  description.SetParamData(&data);
  const int result = description.LoadXMLData();
  if (read != nullptr) *read = result;
}

}  // namespace

extern "C" {

KV_PARAM_EXPORT CVRKParamData* Init(char* parameter, char* parameter2, CVRKDeviceContainer* deviceMap,
                                    int seriesCode, int typeCode, int* modified) {
  if (parameter == nullptr || modified == nullptr) return nullptr;
  g_tabCount = HasMotion(typeCode) ? kTabsWithMotion : kTabsWithoutMotion;
  // The image is read in the series the device map still holds (the old one
  // for a change of controller type) and written in the new series' form.
  auto data = std::make_unique<CVRKParamData>(deviceMap, parameter, parameter2, modified, seriesCode, typeCode);
  ReadModuleDescription(*data, seriesCode, typeCode, nullptr);
  data->ParsingBin(parameter, kParamImageCapacity);
  if (deviceMap != nullptr) {
    deviceMap->m_nSeriesCode = seriesCode;
    deviceMap->m_nTypeCode = typeCode;
  }
  data->MakeBin();
  // Comes last, so that the reading and rewriting above do not leave the data marked as modified.
  data->SetModified(0, 0);
  // The caller owns the object from here and gives it back through DeleteParamData.
  return data.release();
}

KV_PARAM_EXPORT int GetParamTabCount() { return g_tabCount; }

KV_PARAM_EXPORT int GetParamName(int index, const char** name) {
  // Here and in GetRunTimeClass 0 means success and 1 a bad index, unlike the entry points that
  // return 1 for success. With two tabs, index 2 is refused.
  if (!InTabs(index)) {
    if (name != nullptr) *name = nullptr;
    return 1;
  }
  if (name != nullptr) *name = kTabNames[static_cast<std::size_t>(index)];
  return 0;
}

KV_PARAM_EXPORT int GetRunTimeClass(int index, ParamFormFactory* factory) {
  if (!InTabs(index)) {
    if (factory != nullptr) *factory = nullptr;
    return 1;
  }
  if (factory != nullptr) *factory = kv::ParamFormTableEntry(index);
  return 0;
}

KV_PARAM_EXPORT int GetPrintData(CVRKParamData* data, QStringList* lines) {
  if (lines == nullptr) return 0;
  if (data != nullptr) data->MakePrintData(*lines);
  return static_cast<int>(lines->size());
}

// Frees nothing; an object from Init is deleted by DeleteParamData.
KV_PARAM_EXPORT int ReleaseParamData() { return 1; }

KV_PARAM_EXPORT int DeleteParamData(CVRKParamData* data) {
  delete data;
  return 1;
}

KV_PARAM_EXPORT int GetExtModuleTypeName(CVRKDeviceContainer* deviceMap, int seriesCode, int typeCode,
                                         int /*moduleCode*/, const QString* version, QString* name) {
  std::array<char, kWorkBufferSize> work{};
  std::array<char, kWorkBufferSize> work2{};
  int unusedModified = 0;
  // A temporary object over scratch buffers, so the lookup leaves the caller's parameter images
  // alone.
  CVRKParamData data(deviceMap, work.data(), work2.data(), &unusedModified, seriesCode, typeCode);
  int read = 0;
  ReadModuleDescription(data, seriesCode, typeCode, &read);
  if (read == 0) return 0;
  // Cleared only once the description is read: a failed read leaves the caller's text as it was,
  // while an unknown version leaves it empty.
  if (name != nullptr) name->clear();
  if (version == nullptr) return 0;
  const unsigned word = CVRKHexaConv().HexaAsciiToWord(*version);
  // The first match wins, so a version found under two module codes gives the name from the lower
  // code.
  for (int code = 0; code < CVRKParamData::kModuleCodeCount; ++code) {
    const CVRKModuleInfo* module = data.GetModule(code);
    if (module == nullptr) continue;
    for (int i = 0; i < module->GetSize(); ++i) {
      const CVRKVersionInfo* info = module->GetVersion(i);
      if (info != nullptr && info->GetVersion() == word) {
        if (name != nullptr) *name = info->GetName();
        return 1;
      }
    }
  }
  return 0;
}

KV_PARAM_EXPORT int CheckAndMakeMotionData(CVRKParamData* data) {
  if (data == nullptr) return 0;
  return data->MakeMotionData();
}

KV_PARAM_EXPORT int SetParamData(const void* source, int length) {
  if (source == nullptr || length < 0 || length > kParamMailboxSize) return 0;
  // A shorter block leaves the rest of the mailbox as it was: 4 bytes written over an earlier 10
  // keep bytes 4 to 9.
  std::memcpy(g_mailbox.data(), source, static_cast<std::size_t>(length));
  return length;
}

KV_PARAM_EXPORT int GetParamData(void* destination) {
  if (destination == nullptr) return 0;
  // The whole mailbox is copied, however little was last written, so the destination needs room
  // for GetParamDataSize() bytes.
  std::memcpy(destination, g_mailbox.data(), g_mailbox.size());
  return kParamMailboxSize;
}

KV_PARAM_EXPORT int GetParamDataSize() { return kParamMailboxSize; }

}  // extern "C"
