#pragma once
// Resource IDs of the icons compiled in from res/icons.rc (drawn by tools/make_icons.py).
// The application icon has the lowest ID, so Explorer shows it for the executable.

// The application and tray icon: 16, 20, 24, 32, 40, 48, 64 and 256 pixels.
#define IDI_APP 1

// Tool bar images (16, 24 and 32 pixels each): index 0 Clear, 1 Save, 2 Cancel changes.
#define IDI_TOOL_CLEAR 101
#define IDI_TOOL_SAVE 102
#define IDI_TOOL_CANCEL 103

// Tray menu images (16, 20, 24 and 32 pixels each): Options, About program, Program website,
// Exit.
#define IDI_MENU_OPTIONS 111
#define IDI_MENU_ABOUT 112
#define IDI_MENU_WEBSITE 113
#define IDI_MENU_EXIT 114
