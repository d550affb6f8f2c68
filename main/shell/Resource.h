#pragma once
// Texts, resource names and command ids of the main program.

#include <QString>

#include "kv_version.h"

namespace resource {

// String 128: the version text drawn on the logo background.
inline QString versionText() { return QStringLiteral("Kelvarion V" KV_VERSION); }

// The logo picture: JPEG resource "IDR_JPG1" of type "JPG".
inline QString logoResource() { return QStringLiteral(":/JPG/IDR_JPG1"); }

// Project(&F) and Help.
inline constexpr int ID_PROJECT_NEW = 32904;
inline constexpr int ID_PROJECT_OPEN = 32905;
inline constexpr int ID_PROJECT_OPEN_FROM_PLC = 33035;
inline constexpr int ID_PROJECT_SAVE = 32906;
inline constexpr int ID_PROJECT_SAVE_AS = 32800;
inline constexpr int ID_PROJECT_CLOSE = 32907;
inline constexpr int ID_PROJECT_CLOSE_ALL = 32979;
inline constexpr int ID_PROJECT_LOAD_NEW = 32908;
inline constexpr int ID_PROJECT_LOAD_SAVED = 32909;
inline constexpr int ID_PROJECT_LOAD_FROM_PLC = 33036;
inline constexpr int ID_PROJECT_CHANGE_PLC_TYPE = 32910;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // to 57619
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_KELVARION = 33092;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_USED_DEVICE_WINDOW = 32917;
inline constexpr int ID_USED_DEVICES = 33097;  // the used-devices status dialog

// Edit and View.
inline constexpr int ID_INSERT_MODE = 32894;
inline constexpr int ID_FONT_SETTINGS = 32921;
inline constexpr int ID_COLOR_SETTINGS = 32923;
inline constexpr int ID_EXAM_OPTION = 33065;
inline constexpr int ID_STYLE_XP = 32795;
inline constexpr int ID_STYLE_2003 = 32796;
inline constexpr int STYLE_XP = 32769;  // the stored values of the two looks
inline constexpr int STYLE_2003 = 32770;

// External programs ("Execution" toolbar).
inline constexpr int ID_EXTERNAL_SETTINGS = 32850;
inline constexpr int ID_EXTERNAL_PROGRAM_1 = 32851;
inline constexpr int ID_EXTERNAL_PROGRAM_2 = 32852;
inline constexpr int ID_EXTERNAL_PROGRAM_3 = 32854;

// Bars shown or hidden: the menu's id first, then the second id that does
// the same.
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_TOOLBAR_2 = 32924;
inline constexpr int ID_VIEW_OUTPUT = 32939;
inline constexpr int ID_VIEW_OUTPUT_2 = 32790;
inline constexpr int ID_VIEW_WORKSPACE = 32938;
inline constexpr int ID_VIEW_WORKSPACE_2 = 32788;
inline constexpr int ID_VIEW_DEBUG_BAR = 32927;
inline constexpr int ID_VIEW_LADDER_BAR = 32928;
inline constexpr int ID_VIEW_ONLINE_BAR = 32926;
inline constexpr int ID_VIEW_EXECUTION_BAR = 32931;
inline constexpr int ID_VIEW_EDIT_BAR = 32925;
inline constexpr int ID_VIEW_OPTION_BAR = 33038;
inline constexpr int ID_VIEW_DETAIL_BAR = 32930;

// Online.
inline constexpr int ID_SYSTEM_DEVICE = 33039;  // the system-device monitor

// Bars and controls.
inline constexpr int IDR_MAINFRAME = 128;  // menu, accelerators
inline constexpr int IDR_TOOLBAR = 103;
inline constexpr int IDR_LADDER = 154;
inline constexpr int IDR_ONLINE = 173;
inline constexpr int IDR_EDIT = 236;
inline constexpr int IDR_VIEW_OPTION = 235;
inline constexpr int IDR_DEBUG = 175;
inline constexpr int IDR_ETCITEM = 277;
inline constexpr int IDR_EXECUTION = 167;
inline constexpr int IDR_DETAIL = 234;
inline constexpr int ID_ZOOM_SLIDER = 32991;
inline constexpr int ID_ZOOM_LABEL = 32992;
inline constexpr int ID_DETAIL_INSTRUCTION = 33000;
inline constexpr int ID_DETAIL_DEVICE = 33006;
inline constexpr int ID_DETAIL_VARIABLE = 33010;
inline constexpr int ID_DETAIL_COMMENT = 33013;
inline constexpr int ID_OUTPUT_BAR = 2455;
inline constexpr int ID_WORKSPACE_BAR = 2454;
inline constexpr int ID_OUTPUT_TAB = 39321;
inline constexpr int ID_OUTPUT_LIST = 1130;
inline constexpr int ID_OUTPUT_SECOND_LIST = 2;
inline constexpr int IDD_ABOUTBOX = 100;

// The auto-save timer.
inline constexpr int ID_AUTOSAVE_TIMER = 998;
inline constexpr int kAutoSaveTimerMs = 10000;

}  // namespace resource
