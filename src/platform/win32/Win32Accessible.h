#pragma once

#include <cstdint>

#include "platform/Accessible.h"

struct HWND__;

// A window's client area to Microsoft Active Accessibility: the object a reader gets for
// WM_GETOBJECT with OBJID_CLIENT, over the window's AccessibleTree. It holds the window's
// handle and the link, never the tree itself: once the window is gone or the link is
// disconnected, every call returns CO_E_OBJNOTCONNECTED.

// Posted to the window by a reader's default action (wParam: the child, from 0); the window
// procedure turns it into an AccessibleAction event.
inline constexpr unsigned AccessibleActionMessage = 0x8000 + 0x41;  // WM_APP + 0x41

// WM_GETOBJECT's answer with a new object for window; 0 when it cannot be made.
std::intptr_t AnswerAccessibleObject(HWND__* window, std::uintptr_t wParam,
                                     const AccessibleLinkPtr& link);

// Tells readers that child (from 0) of window's client has the focus now.
void RaiseAccessibleFocus(HWND__* window, int child);

// Tells readers that window, a dialog, has opened.
void RaiseAccessibleDialogStart(HWND__* window);
