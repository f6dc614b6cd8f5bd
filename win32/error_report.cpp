// SPDX-License-Identifier: MIT
#include "error_report.h"

#include <algorithm>
#include <string>

#include "dpi.h"
#include "handles.h"
#include "kvadrel/frontend.h"
#include "text.h"

namespace kvadrel::win32 {

namespace {

int TextWidth(HFONT font, const std::wstring& text) {
    const ScreenContext screen(font);
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

RECT RectIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A message box sizes itself to its text, which may leave it wider than a small screen at a high
// dpi, and a caption longer than that is cut short in the title bar; the caption is the
// application's title. So between being laid out and being shown, the box takes the width the
// shared rule gives it, its text control as much narrower as the box is and as much higher as
// the text then needs, and moves inside the screen. The OK button moves to the new middle.
void FitOnScreen(HWND box) {
    const UINT dpi = DpiOf(box);
    const NONCLIENTMETRICSW metrics = NonClientMetrics(dpi);
    const FontHandle captionFont(CreateFontIndirectW(&metrics.lfCaptionFont));
    const HWND text = GetDlgItem(box, 0xFFFF);  // the message box's text control
    const RECT textRect = text ? RectIn(box, text) : RECT{};
    const RECT area = WorkArea(box);
    const frontend::ErrorBoxSize size =
        frontend::ErrorBoxSizeFor(area.right - area.left, TextWidth(captionFont.get(), WindowText(box)),
                                  textRect.right - textRect.left, static_cast<int>(dpi));
    RECT frame{};
    GetWindowRect(box, &frame);
    // Narrower or wider: the text control by as much, so that a quote the rule lets fit stays on
    // one line (the box laid its text out narrower than that, and Wine breaks after an ellipsis).
    const int narrower = frame.right - frame.left - size.width;
    int higher = 0;
    if (narrower != 0 && text) {
        RECT wrapped{0, 0, textRect.right - textRect.left - narrower, 0};
        const HDC dc = GetDC(text);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
        const std::wstring message = WindowText(text);
        DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(text, dc);
        higher = std::max<int>(wrapped.bottom - (textRect.bottom - textRect.top), 0);
        SetWindowPos(text, nullptr, 0, 0, wrapped.right, textRect.bottom - textRect.top + higher,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int border = frontend::ErrorBoxBorder(static_cast<int>(dpi));
    const int width = frame.right - frame.left;
    const int left = std::clamp<int>(frame.left - (size.width - width) / 2, area.left + border,
                                     std::max<int>(area.right - border - size.width, area.left + border));
    const int height = frame.bottom - frame.top + higher;
    const int top = std::clamp<int>(frame.top, area.top, std::max<int>(area.bottom - height, area.top));
    SetWindowPos(box, nullptr, left, top, size.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (const HWND ok = GetDlgItem(box, IDOK)) {
        const RECT button = RectIn(box, ok);
        RECT client{};
        GetClientRect(box, &client);
        SetWindowPos(ok, nullptr, (client.right - (button.right - button.left)) / 2, button.top + higher, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Watches this thread's windows while a message box is being made, to fit it once it has laid
// itself out (its WM_INITDIALOG has returned) and before it shows.
class BoxFitter {
public:
    BoxFitter() : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, &BoxFitter::Hook, nullptr, GetCurrentThreadId())) {}
    ~BoxFitter() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    BoxFitter(const BoxFitter&) = delete;
    BoxFitter& operator=(const BoxFitter&) = delete;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) noexcept {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && call->message == WM_INITDIALOG) {
            wchar_t windowClass[16] = {};
            GetClassNameW(call->hwnd, windowClass, 16);
            // The message box is the dialog box class, and the only dialog box the program opens.
            if (wcscmp(windowClass, L"#32770") == 0) {
                try {
                    FitOnScreen(call->hwnd);
                } catch (...) {
                    // Out of memory for the caption: the box shows as it is.
                }
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

void Show(HWND owner, const std::string& text, UINT icon = MB_ICONERROR) {
    const HWND focus = GetFocus();
    {
        const BoxFitter fitter;
        MessageBoxW(owner, Utf16(text).c_str(), Utf16(frontend::ApplicationTitle).c_str(), MB_OK | icon);
    }
    if (focus && IsWindow(focus)) SetFocus(focus);
}

}  // namespace

void ReportError(HWND owner, const std::exception& error) {
    // Measured in the font the box writes with, at the owner's dpi.
    LOGFONTW messageFont = NonClientMetrics(DpiOf(owner)).lfMessageFont;
    const FontHandle font(CreateFontIndirectW(&messageFont));
    const ScreenContext screen(font.get());
    const RECT area = WorkArea(owner);
    const int room = frontend::ErrorBoxSizeFor(area.right - area.left, 0, 0, static_cast<int>(DpiOf(owner))).quotedText;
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

void ReportNotice(HWND owner, const std::string& text) {
    Show(owner, text, MB_ICONWARNING);
}

}  // namespace kvadrel::win32
