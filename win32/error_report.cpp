#include "error_report.h"

#include <algorithm>
#include <string>

#include "dpi.h"
#include "handles.h"
#include "kvadrel/frontend.h"
#include "text.h"

namespace kvadrel::win32 {

namespace {

// The widest one line of the box may be: half the owner's monitor leaves room for the icon, the
// margins and the frame on any screen, and keeps the box clear of the screen's edges.
int RoomForOneLine(HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor)) return 320;
    return std::max<int>((monitor.rcWork.right - monitor.rcWork.left) / 2, 40);
}

void Show(HWND owner, const std::string& text) {
    const HWND focus = GetFocus();
    MessageBoxW(owner, Utf16(text).c_str(), Utf16(frontend::ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
    if (focus && IsWindow(focus)) SetFocus(focus);
}

}  // namespace

void ReportError(HWND owner, const std::exception& error) {
    // Measured in the font the box writes with, at the owner's dpi.
    LOGFONTW messageFont = NonClientMetrics(DpiOf(owner)).lfMessageFont;
    const FontHandle font(CreateFontIndirectW(&messageFont));
    const ScreenContext screen(font.get());
    const int room = RoomForOneLine(owner);
    const auto fits = [&screen, room](std::string_view quoted) {
        const std::wstring line = L"'" + Utf16(quoted) + L"'";
        SIZE size{};
        return GetTextExtentPoint32W(screen.get(), line.c_str(), static_cast<int>(line.size()), &size) &&
               size.cx <= room;
    };
    Show(owner, frontend::ErrorReportText(error, fits));
}

void ReportUnknownError(HWND owner) {
    Show(owner, frontend::UnknownErrorReportText());
}

}  // namespace kvadrel::win32
