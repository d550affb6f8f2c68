// The module description reader on arbitrary file contents: the catalogue,
// its versions and the two tag lists stay within their bounds.

#include <cstddef>
#include <cstdint>

#include "VRKParamData.h"
#include "fuzz/param_form_fuzz.h"
#include "param_form/model/VRKXMLParamCommon.h"

// Writes the input as a description file, loads it through the reader into a fresh model, then
// walks that model and traps on a broken property.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Comes before the reader is made, as its first call also sets up the application, silent boxes
  // and data folder.
  if (!kv::fuzz::param_form::writeDescription(QStringLiteral("moduleinfo.xml"), data, size)) return 0;
  CVRKParamData model;
  CVRKXMLParamCommon reader(0x82, 'A');
  reader.SetParamData(&model);
  if (reader.LoadXMLData() != 1) return 0;
  for (int code = 0; code < CVRKParamData::kModuleCodeCount; ++code) {
    const CVRKModuleInfo* module = model.GetModule(code);
    // Codes may have gaps, but a module that is present must carry the code it is found under.
    if (module == nullptr) continue;
    if (module->GetCode() != code) __builtin_trap();
    for (int i = 0; i < module->GetSize(); ++i)
      if (module->GetVersion(i) == nullptr) __builtin_trap();
  }
  // The count limit is checked for the latch list alone; the loop below looks for null entries in
  // both.
  if (model.GetTagSize(CVRKParamData::kLatchTags) > CVRKParamData::kMaxLatchTags) __builtin_trap();
  for (int list : {CVRKParamData::kLatchTags, CVRKParamData::kFilterTags})
    for (int i = 0; i < model.GetTagSize(list); ++i)
      if (model.GetTag(list, i) == nullptr) __builtin_trap();
  return 0;
}
