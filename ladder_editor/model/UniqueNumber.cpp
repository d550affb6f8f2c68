/*
 * Hands out group numbers from a counter that callers cannot reset.
 */
#include "ladder_editor/model/UniqueNumber.h"

namespace {
int g_uniqueNumber = 0;
}  // namespace

int NextUniqueNumber() { return ++g_uniqueNumber; }
