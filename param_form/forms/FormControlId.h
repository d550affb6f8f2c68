#pragma once
// A form control's object name: its number from the form's layout.

#include <QString>

namespace kv::param_forms {

inline QString Id(int id) { return QString::number(id); }

}  // namespace kv::param_forms
