#include "error_report.h"

#include <algorithm>
#include <string>

#include "dpi.h"
#include "handles.h"
#include "kvadrel/frontend.h"
#include "text.h"

namespace kvadrel::win32 {

namespace {

RECT WorkArea(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// A message box sizes itself to its text, and a caption longer than that is cut short in the title
// bar; the caption is the application's title, so the box is widened, as far as the screen allows,
// between being laid out and being shown. The OK button moves to the new middle.
void WidenForCaption(HWND box) {
    std::wstring caption(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    caption.resize(static_cast<std::size_t>(GetWindowTextW(box, caption.data(), static_cast<int>(caption.size()))));
    const UINT dpi = DpiOf(box);
    const NONCLIENTMETRICSW metrics = NonClientMetrics(dpi);
    const FontHandle font(CreateFontIndirectW(&metrics.lfCaptionFont));
    const ScreenContext screen(font.get());
    SIZE text{};
    GetTextExtentPoint32W(screen.get(), caption.c_str(), static_cast<int>(caption.size()), &text);
    // Beside the caption: the icon and the close button, a caption button's width each, and the
    // margins. Window managers may draw titles in a bolder font than the system's, hence a quarter
    // more; and they may draw a border of their own around the box, which must stay on the screen.
    constexpr int kWindowManagerBorder = 8;
    const RECT area = WorkArea(box);
    const int needed =
        std::min<int>(text.cx * 5 / 4 + 4 * metrics.iCaptionWidth, area.right - area.left - 2 * kWindowManagerBorder);
    RECT frame{};
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    if (needed <= width) return;
    const int left = std::clamp<int>(frame.left - (needed - width) / 2, area.left + kWindowManagerBorder,
                                     area.right - kWindowManagerBorder - needed);
    SetWindowPos(box, nullptr, left, frame.top, needed, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (const HWND ok = GetDlgItem(box, IDOK)) {
        RECT button{};
        GetWindowRect(ok, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
        RECT client{};
        GetClientRect(box, &client);
        SetWindowPos(ok, nullptr, (client.right - (button.right - button.left)) / 2, button.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Watches this thread's windows while a message box is being made, to widen it once it has laid
// itself out (its WM_INITDIALOG has returned) and before it shows.
class BoxWidener {
public:
    BoxWidener() : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, &BoxWidener::Hook, nullptr, GetCurrentThreadId())) {}
    ~BoxWidener() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    BoxWidener(const BoxWidener&) = delete;
    BoxWidener& operator=(const BoxWidener&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) noexcept {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_INITDIALOG) {
            wchar_t windowClass[16] = {};
            GetClassNameW(call->hwnd, windowClass, 16);
            // The message box is the dialog box class, and the only dialog box the program opens.
            if (wcscmp(windowClass, L"#32770") == 0) {
                try {
                    WidenForCaption(call->hwnd);
                } catch (...) {
                    // Out of memory for the caption: the box shows as it is.
                }
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

void Show(HWND owner, const std::string& text) {
    const HWND focus = GetFocus();
    {
        const BoxWidener widener;
        MessageBoxW(owner, Utf16(text).c_str(), Utf16(frontend::ApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
    }
    if (focus && IsWindow(focus)) SetFocus(focus);
}

// The widest one line of the box may be: half the owner's monitor leaves room for the icon, the
// margins and the frame on any screen, and keeps the box clear of the screen's edges.
int RoomForOneLine(HWND owner) {
    const RECT area = WorkArea(owner);
    return std::max<int>((area.right - area.left) / 2, 40);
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
