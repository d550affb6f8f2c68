#include "VRKParamData.h"

#include "VRKMessageMessages.h"
#include "VRKMessageStr.h"
#include "VRKTovicPlcParamFormMessages.h"

CVRKParamData::~CVRKParamData() = default;

int CVRKParamData::AddModule(std::unique_ptr<CVRKModuleInfo> module) {
  if (!module) return 0;
  std::unique_ptr<CVRKModuleInfo>& entry = modules_[static_cast<std::size_t>(module->GetCode())];
  if (entry) {
    CVRKMessageStr().VRKMessageBox(VRKTovicPlcParamFormMessages::kDuplicateModuleCode,
                                   VRKMessageMessages::kCaption);
    return 0;
  }
  entry = std::move(module);
  return 1;
}

CVRKModuleInfo* CVRKParamData::GetModule(int code) const {
  if (code < 0 || code >= kModuleCodeCount) return nullptr;
  return modules_[static_cast<std::size_t>(code)].get();
}

const CObjArray* CVRKParamData::TagList(int list) const {
  if (list != kLatchTags && list != kFilterTags) return nullptr;
  return &tags_[static_cast<std::size_t>(list)];
}

int CVRKParamData::AddTag(int list, std::unique_ptr<CVRKTagInfo> tag) {
  if (!tag || TagList(list) == nullptr) return 0;
  CObjArray& tags = tags_[static_cast<std::size_t>(list)];
  if (list == kLatchTags && tags.GetSize() >= kMaxLatchTags) return 0;
  tags.Add(tag.release());
  return 1;
}

int CVRKParamData::GetTagSize(int list) const {
  const CObjArray* tags = TagList(list);
  return tags == nullptr ? 0 : tags->GetSize();
}

CVRKTagInfo* CVRKParamData::GetTag(int list, int index) const {
  const CObjArray* tags = TagList(list);
  return tags == nullptr ? nullptr : static_cast<CVRKTagInfo*>(tags->GetAt(index));
}
