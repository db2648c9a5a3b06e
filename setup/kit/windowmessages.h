#pragma once
// Window messages and their parameter types, as the setup windows speak them.
//
// A message is a number and two parameters. Messages reach a window through
// CWindowWnd::SendMessage (handled before the call returns) or
// CWindowWnd::PostMessage / timers / the window manager (queued, seen first by
// the window's message filter). Programs number their own messages from
// WM_USER up.

#include <QtGlobal>

using UINT = unsigned int;
using WPARAM = quintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;

constexpr UINT WM_CREATE = 0x0001;     // while CWindowWnd::Create runs
constexpr UINT WM_CLOSE = 0x0010;      // wParam: the close code
constexpr UINT WM_SYSCOMMAND = 0x0112; // wParam: one of the SC_ values
constexpr UINT WM_TIMER = 0x0113;      // wParam: the timer id
constexpr UINT WM_USER = 0x0400;

constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// Window styles: only WS_VISIBLE has an effect (the window is shown once it
// has been created); the others are accepted for the callers' sake.
constexpr quint32 WS_VISIBLE = 0x10000000;

// Default position or size for CWindowWnd::Create.
constexpr int CW_USEDEFAULT = int(0x80000000u);
