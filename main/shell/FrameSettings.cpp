/*
 * Moves the main window's settings between a profile and memory. Colours go through one key table,
 * whose index picks both the key and the matching setter or getter of the tool options. Numbers
 * and the frame style are filtered when read, so a caller gets a usable value even from an absent
 * key.
 */
#include "main/shell/FrameSettings.h"

#include "main/shell/Resource.h"

namespace kv::shell {

// The position ties a key to its colour: entry i belongs to case i of SetColor and GetColor. The
// LINECOMMENT keys at 6 and 7 therefore carry the IOComment colours. A new key needs the same
// place in all three.
const ToolOptionKey kToolOptionKeys[kToolOptionColorKeys] = {
    {"COLOR_COMMAND_TEXT", 0},        {"COLOR_BACKGROUND", 0xFFFFFF},
    {"COLOR_SELECT_AREA", 0xCBCD98},  {"COLOR_SELECT_AREA_CURSOR", 0x808040},
    {"COLOR_RUNGCOMMENT_TEXT", 0},    {"COLOR_RUNGCOMMENT_BACKGROUND", 0xACAFCA},
    {"COLOR_LINECOMMENT_TEXT", 0},    {"COLOR_LINECOMMENT_BACKGROUND", 0xFFFF00},
    {"COLOR_MONITOR_TEXT", 0x4040C0},
};

namespace {

// The colour of the i-th key of kToolOptionKeys.
void SetColor(CVRKToolOption& o, int i, COLORREF c) {
  switch (i) {
    case 0: o.SetColorCommandText(c); break;
    case 1: o.SetColorBackground(c); break;
    case 2: o.SetColorSelectArea(c); break;
    case 3: o.SetColorSelectAreaCursor(c); break;
    case 4: o.SetColorRungCommentText(c); break;
    case 5: o.SetColorRungCommentBackground(c); break;
    case 6: o.SetColorIOCommentText(c); break;
    case 7: o.SetColorIOCommentBackground(c); break;
    case 8: o.SetColorMonitoringText(c); break;
    default: break;
  }
}

COLORREF GetColor(const CVRKToolOption& o, int i) {
  switch (i) {
    case 0: return o.GetColorCommandText();
    case 1: return o.GetColorBackground();
    case 2: return o.GetColorSelectArea();
    case 3: return o.GetColorSelectAreaCursor();
    case 4: return o.GetColorRungCommentText();
    case 5: return o.GetColorRungCommentBackground();
    case 6: return o.GetColorIOCommentText();
    case 7: return o.GetColorIOCommentBackground();
    case 8: return o.GetColorMonitoringText();
    default: return 0;
  }
}

const QString kSection = QString::fromLatin1(kToolOptionSection);
const QString kFrameSection = QStringLiteral("MAINFRAME");

}  // namespace

void LoadToolOptions(CVRKToolOption& options, const Profile& profile) {
  for (int i = 0; i < kToolOptionColorKeys; ++i) {
    // The profile works in int; the defaults reach at most 0xFFFFFF, so the casts lose nothing.
    const int value = profile.readInt(kSection, QString::fromLatin1(kToolOptionKeys[i].key),
                                      static_cast<int>(kToolOptionKeys[i].fallback));
    SetColor(options, i, static_cast<COLORREF>(value));
  }
  options.SetFontName(
      profile.readString(kSection, QString::fromLatin1(kFontNameKey), QString::fromLatin1(kDefaultFontName)));
}

int SaveToolOptions(const CVRKToolOption& options, const Profile& profile) {
  bool ok = true;
  for (int i = 0; i < kToolOptionColorKeys; ++i) {
    // The write stands left of &&, so the remaining keys are still written after one has failed,
    // while ok stays false.
    ok = profile.writeInt(kSection, QString::fromLatin1(kToolOptionKeys[i].key),
                          static_cast<int>(GetColor(options, i))) &&
         ok;
  }
  ok = profile.writeString(kSection, QString::fromLatin1(kFontNameKey), options.GetFontName()) && ok;
  return ok ? 1 : 0;
}

int ReadProfileNumber(const Profile& profile, const QString& section, const QString& key, int fallback) {
  if (!profile.contains(section, key)) return fallback;
  const int value = profile.readInt(section, key, fallback);
  // With fallback 10, a stored -5 gives 10, but a stored 0 stays 0.
  return value < 0 ? fallback : value;
}

int ReadAutoSaveInterval(const Profile& profile) {
  return ReadProfileNumber(profile, QStringLiteral("PROJECT"), QStringLiteral("SAVE_INTERVAL"), 0);
}

int ReadUndoCount(const Profile& profile) {
  return ReadProfileNumber(profile, QStringLiteral("UNDO_INFO"), QStringLiteral("UNDO_COUNT"), 10);
}

int ReadFrameStyle(const Profile& profile) {
  const int style = profile.readInt(kFrameSection, QStringLiteral("STYLE"), resource::STYLE_XP);
  return style == resource::STYLE_2003 ? resource::STYLE_2003 : resource::STYLE_XP;
}

void WriteFrameStyle(int style, const Profile& profile) {
  // Stores the number unchecked; ReadFrameStyle does the filtering.
  profile.writeInt(kFrameSection, QStringLiteral("STYLE"), style);
}

QByteArray ReadBarLayout(const Profile& profile) {
  return profile.readBinary(kFrameSection, QStringLiteral("BAR_LAYOUT"));
}

void WriteBarLayout(const QByteArray& layout, const Profile& profile) {
  profile.writeBinary(kFrameSection, QStringLiteral("BAR_LAYOUT"), layout);
}

}  // namespace kv::shell
