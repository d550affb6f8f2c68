#pragma once
// Texts and resource names of the main program.

#include <QString>

#include "kv_version.h"

namespace resource {

// String 128: the version text drawn on the logo background.
inline QString versionText() { return QStringLiteral("Kelvarion V" KV_VERSION); }

// The logo picture: JPEG resource "IDR_JPG1" of type "JPG".
inline QString logoResource() { return QStringLiteral(":/JPG/IDR_JPG1"); }

// Command ids of the main menu that exist so far.
inline constexpr int ID_APP_EXIT = 57665;

}  // namespace resource
