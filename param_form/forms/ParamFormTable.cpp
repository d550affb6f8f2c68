#include "param_form/forms/ParamFormTable.h"

#include <array>

#include "param_form/forms/VRKFVParamBase.h"

namespace kv {

ParamFormFactory ParamFormTableEntry(int index) {
  static const std::array<ParamFormFactory, kParamFormTableSize> table{
      &CVRKFVParamBase::CreateObject, nullptr, nullptr, nullptr, nullptr};
  if (index < 0 || index >= kParamFormTableSize) return nullptr;
  return table[static_cast<std::size_t>(index)];
}

}  // namespace kv
