#pragma once
// Window, static, button and dialog style bits with the framework's values: stored layouts and
// the run-time dialog lines carry them as numbers, and the controls keep them as given.

using UINT = unsigned int;

// Window styles
inline constexpr UINT WS_POPUP = 0x80000000u;
inline constexpr UINT WS_CHILD = 0x40000000u;
inline constexpr UINT WS_VISIBLE = 0x10000000u;
inline constexpr UINT WS_DISABLED = 0x08000000u;
inline constexpr UINT WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr UINT WS_CLIPCHILDREN = 0x02000000u;
inline constexpr UINT WS_CAPTION = 0x00C00000u;
inline constexpr UINT WS_BORDER = 0x00800000u;
inline constexpr UINT WS_SYSMENU = 0x00080000u;
inline constexpr UINT WS_GROUP = 0x00020000u;
inline constexpr UINT WS_TABSTOP = 0x00010000u;

// Extended window styles
inline constexpr UINT WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr UINT WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr UINT WS_EX_MDICHILD = 0x00000040u;
inline constexpr UINT WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr UINT WS_EX_STATICEDGE = 0x00020000u;

// Static-control styles
inline constexpr UINT SS_LEFT = 0x0000u;
inline constexpr UINT SS_CENTER = 0x0001u;
inline constexpr UINT SS_RIGHT = 0x0002u;
inline constexpr UINT SS_ICON = 0x0003u;
inline constexpr UINT SS_BLACKRECT = 0x0004u;
inline constexpr UINT SS_SIMPLE = 0x000Bu;
inline constexpr UINT SS_LEFTNOWORDWRAP = 0x000Cu;
inline constexpr UINT SS_BITMAP = 0x000Eu;
inline constexpr UINT SS_TYPEMASK = 0x001Fu;
inline constexpr UINT SS_NOPREFIX = 0x0080u;
inline constexpr UINT SS_NOTIFY = 0x0100u;
inline constexpr UINT SS_CENTERIMAGE = 0x0200u;
inline constexpr UINT SS_SUNKEN = 0x1000u;

// Button styles
inline constexpr UINT BS_PUSHBUTTON = 0x0000u;
inline constexpr UINT BS_DEFPUSHBUTTON = 0x0001u;

// Dialog styles
inline constexpr UINT DS_MODALFRAME = 0x0080u;
inline constexpr UINT DS_SETFONT = 0x0040u;
inline constexpr UINT DS_CENTER = 0x0800u;

// Dialog results and the standard button ids
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
