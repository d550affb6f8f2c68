/*
 * Maps a form index to the static function that creates the form, checking the range before the
 * lookup.
 */
#include "param_form/forms/ParamFormTable.h"

#include <array>

#include "param_form/forms/VRKFVParamBase.h"
#include "param_form/forms/VRKFVParamExtSlot.h"
#include "param_form/forms/VRKFVParamMotion.h"
#include "param_form/forms/VRKFVParamXSpeedCounter.h"

namespace kv {

ParamFormFactory ParamFormTableEntry(int index) {
  static const std::array<ParamFormFactory, kParamFormTableSize> table{
      &CVRKFVParamBase::CreateObject, &CVRKFVParamExtSlot::CreateObject, &CVRKFVParamMotion::CreateObject,
      &CVRKFVParamXSpeedCounter::CreateObject,
      nullptr};
  // Index 4 passes this check and still yields null, so callers must test the result.
  if (index < 0 || index >= kParamFormTableSize) return nullptr;
  return table[static_cast<std::size_t>(index)];
}

}  // namespace kv
