// The parameter plug-in VRKTovicPlcParamForm. Its entry points hand out the
// forms of the form table (forms/ParamFormTable.h) over the parameter model
// (model/); the library holds nothing else of its own.

#include "VRKTovicPlcParamForm.h"
