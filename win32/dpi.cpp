// SPDX-License-Identifier: MIT
#include "dpi.h"

namespace kvadrel::win32 {

namespace {

// A function of user32 that older Windows versions lack, or nullptr.
template <typename Function>
Function User32Function(const char* name) {
    // user32 is already loaded in a process with windows; GetModuleHandleW adds no reference, so
    // there is nothing to free.
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    // FARPROC is a placeholder type: the real signature is the one the name has.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT SystemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // A dpi of 0 would scale every size to nothing, so the design dpi stands in for it.
    return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT DpiOf(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once, on the first call; a null result is kept too, and later calls go straight to
    // the system's dpi.
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        // GetDpiForWindow answers 0 for a handle that is not a valid window.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    return SystemDpi();
}

SIZE FrameSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    // The client area starts at the origin and the frame grows outwards, so left and top turn
    // negative. With borders of 8 and a top of 31, 400 x 300 becomes (-8, -31, 408, 308), a size
    // of 416 x 339.
    RECT frame{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&frame, style, FALSE, exStyle, dpi))
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // A null window, or one that is on no monitor, gets the primary monitor. The call fails unless
    // cbSize is set first.
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

int SystemMetric(int index, UINT dpi) {
    using MetricsFunction = int(WINAPI*)(int, UINT);
    static const auto metricsForDpi = User32Function<MetricsFunction>("GetSystemMetricsForDpi");
    // The older function knows no dpi, so the fallback ignores the argument.
    return metricsForDpi ? metricsForDpi(index, dpi) : GetSystemMetrics(index);
}

NONCLIENTMETRICSW NonClientMetrics(UINT dpi) {
    using ParametersFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto parametersForDpi = User32Function<ParametersFunction>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // Both calls need cbSize filled in beforehand. The fallback's fonts and sizes are for the
    // system's dpi, whatever dpi was asked for.
    if (!parametersForDpi || !parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    }
    return metrics;
}

}  // namespace kvadrel::win32
