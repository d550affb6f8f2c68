/*
 * Gives each project information its own property and device configuration from the start.
 */
#include "file_manager/VRKProjectInfo.h"

CVRKProjectInfo::CVRKProjectInfo()
    : property(std::make_unique<CVRKProjectProperty>()), deviceConfig(std::make_unique<CVRKDeviceConfig>()) {}

CVRKProjectInfo::~CVRKProjectInfo() = default;
