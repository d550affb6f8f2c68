#pragma once
// What the main window keeps in the profiles: the editors' colours and font
// (application profile, section TOOLOPTION), the auto-save interval and the
// undo depth (Windows profile), and the look of the bars.

#include <QString>

#include "foundation/shared_data/VRKToolOption.h"
#include "platform/settings.h"

namespace kv::shell {

// The ten TOOLOPTION keys with their defaults, in the order they are read.
struct ToolOptionKey {
  const char* key;
  COLORREF fallback;  // unused for the font name
};
inline constexpr int kToolOptionColorKeys = 9;
extern const ToolOptionKey kToolOptionKeys[kToolOptionColorKeys];
inline constexpr const char* kToolOptionSection = "TOOLOPTION";
inline constexpr const char* kFontNameKey = "FONT_NAME";
inline constexpr const char* kDefaultFontName = "Arial";

// Reads the ten keys into `options`; an absent key gives its default.
void LoadToolOptions(CVRKToolOption& options, const Profile& profile = Profile::application());
// Writes the ten keys from `options`; 1 when every write succeeded.
int SaveToolOptions(const CVRKToolOption& options, const Profile& profile = Profile::application());

// A whole number of the Windows profile: "120" is 120; an absent or
// negative value gives `fallback`.
int ReadProfileNumber(const Profile& profile, const QString& section, const QString& key, int fallback);
// Section "PROJECT" key "SAVE_INTERVAL" (default 0) and section
// "UNDO_INFO" key "UNDO_COUNT" (default 10).
int ReadAutoSaveInterval(const Profile& profile = Profile::windows());
int ReadUndoCount(const Profile& profile = Profile::windows());

// The stored look of the bars: 32769 or 32770 (anything else reads as
// 32769).
int ReadFrameStyle(const Profile& profile = Profile::application());
void WriteFrameStyle(int style, const Profile& profile = Profile::application());

// The bar layout as the main window saves it.
QByteArray ReadBarLayout(const Profile& profile = Profile::application());
void WriteBarLayout(const QByteArray& layout, const Profile& profile = Profile::application());

}  // namespace kv::shell
