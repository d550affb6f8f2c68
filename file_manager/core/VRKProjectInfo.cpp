/*
 * Makes both owned records at construction, so the accessors can use property without a null
 * check.
 */
#include "file_manager/core/VRKProjectInfo.h"

CVRKProjectInfo::CVRKProjectInfo()
    : property(std::make_unique<CVRKProjectProperty>()), deviceConfig(std::make_unique<CVRKDeviceConfig>()) {}

CVRKProjectInfo::~CVRKProjectInfo() = default;
