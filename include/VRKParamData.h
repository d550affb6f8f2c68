#pragma once
// The parameter model of one project.
//
// This part holds what the controller type's module description gives the
// model (VRKXMLParamCommon.h):
//   - the module catalogue: 256 entries indexed by extension-module code,
//     each a module or null;
//   - two tag lists: list 0 the devices whose ranges can be latched, list 1
//     the default input filters.
// The model owns the modules and tags it is given.

#include <array>
#include <memory>

#include "ObArray.h"
#include "ObjArray.h"
#include "VRKModuleInfo.h"
#include "VRKTagInfo.h"

class CVRKParamData : public CObject {
 public:
  static constexpr int kModuleCodeCount = 256;
  // Tag lists.
  static constexpr int kLatchTags = 0;
  static constexpr int kFilterTags = 1;
  // The parameter image keeps at most this many latch entries.
  static constexpr int kMaxLatchTags = 16;

  CVRKParamData() = default;
  ~CVRKParamData() override;
  CVRKParamData(const CVRKParamData&) = delete;
  CVRKParamData& operator=(const CVRKParamData&) = delete;

  // ---- Module catalogue ----
  // Puts the module into the catalogue at its code and returns 1. When the
  // catalogue already has a module of that code, shows message 8001, keeps
  // the first module, deletes the given one and returns 0. Null gives 0.
  int AddModule(std::unique_ptr<CVRKModuleInfo> module);
  // The module of that code; null for an empty entry and outside 0 to 255.
  CVRKModuleInfo* GetModule(int code) const;

  // ---- Tag lists ----
  // Appends the tag to list 0 or 1 and returns 1. Another list number, a
  // null tag, or a 17th latch tag: the tag is deleted and the result is 0.
  int AddTag(int list, std::unique_ptr<CVRKTagInfo> tag);
  // Number of tags of list 0 or 1; 0 for another list number.
  int GetTagSize(int list) const;
  // The tag at the index of list 0 or 1; null for another list or index.
  CVRKTagInfo* GetTag(int list, int index) const;

 private:
  const CObjArray* TagList(int list) const;

  std::array<std::unique_ptr<CVRKModuleInfo>, kModuleCodeCount> modules_;
  std::array<CObjArray, 2> tags_;  // of CVRKTagInfo
};
