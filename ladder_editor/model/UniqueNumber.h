#pragma once
// Group numbers: one process-wide counter, so every new group of cells gets
// its own number. GUI thread only.

// Adds one to the counter and returns the new value; the first call gives 1.
int NextUniqueNumber();
