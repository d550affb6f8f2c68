/*
 * Keeps a module's versions in the order they were added and finds them by index or by a
 * hexadecimal text converted to a word; a failed lookup gives null.
 */
#include "VRKModuleInfo.h"

#include "foundation/device_map/VRKHexaConv.h"

// Null is dropped here, so the search by text can dereference each stored pointer.
void CVRKModuleInfo::AddVersion(std::unique_ptr<CVRKVersionInfo> version) {
  if (version) versions_.push_back(std::move(version));
}

CVRKVersionInfo* CVRKModuleInfo::GetVersion(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return versions_[static_cast<std::size_t>(index)].get();
}

CVRKVersionInfo* CVRKModuleInfo::GetVersion(const QString& text) const {
  const unsigned short word = CVRKHexaConv().HexaAsciiToWord(text);
  for (const auto& version : versions_)
    if (version->GetVersion() == word) return version.get();
  return nullptr;
}
