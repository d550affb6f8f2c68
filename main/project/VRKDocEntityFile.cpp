// The main program's sections of the project file. Until they are written
// and read here, a project opens with what the project-file library read of
// its file (property and device configuration), a save writes nothing of
// the program's own, and the auto-save copy holds the library's blocks.

#include "main/project/VRKDocEntity.h"

int CVRKDocEntity::LoadProjectData() { return 1; }

int CVRKDocEntity::SaveProjectData(const QString&) { return 0; }

int CVRKDocEntity::SaveProjectDataTemp(const QString& path) { return path.isEmpty() ? 0 : 1; }
