// SPDX-License-Identifier: MIT
// Pixels per inch, per monitor. The layout is drawn at 96 dpi and scales from there. The functions
// that know a window's own dpi came with Windows 10; before it there is only the system's.
#pragma once

#include <windows.h>

namespace kvadrel::win32 {

inline constexpr UINT kDesignDpi = 96;

UINT DpiOf(HWND window);

inline int Scaled(int pixelsAt96, UINT dpi) {
    return MulDiv(pixelsAt96, static_cast<int>(dpi), static_cast<int>(kDesignDpi));
}

// The outer size of a window with this client size and these styles (no menu).
SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// The work area (the screen without the taskbar) of the monitor the window is on, or of the primary one.
RECT WorkArea(HWND window);

// GetSystemMetrics' size for this dpi.
int SystemMetric(int index, UINT dpi);

// The system's fonts and sizes, for this dpi.
NONCLIENTMETRICSW NonClientMetrics(UINT dpi);

}  // namespace kvadrel::win32
