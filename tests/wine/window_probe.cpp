// SPDX-License-Identifier: MIT
// Reads the running kvadrel.exe's window from outside, for the end-to-end test: what xdotool
// cannot see (an edit box's text, which control has the focus, where each control sits, what the
// error box says). Prints UTF-8, one fact per line.
//
//   window_probe screen              the primary monitor's work area and the desktop window, each as
//                                    "<width> <height>", no window needed
//   window_probe layout              caption, client size, styles, then every control in z-order:
//                                    "<name> <x> <y> <width> <height> <tab|-> <kind> <text>",
//                                    the rectangle in the window's client coordinates; hidden
//                                    ones left out
//   window_probe focus               the name of the control with the keyboard focus
//   window_probe text <control>      the control's text
//   window_probe fill <control> <head> <character> <count> <tail>
//                                    puts head, count times character, then tail into the control
//   window_probe paste <control> <head> <character> <count> <tail>
//                                    the same text replaces the control's as a paste does
//                                    (EM_REPLACESEL), within the box's limit
//   window_probe defaults            the buttons that wear the default frame (BS_DEFPUSHBUTTON)
//   window_probe decimal <symbol>    sets the user's decimal symbol in the registry and tells
//                                    every window that the regional settings changed
//   window_probe names               every control's name for screen readers (MSAA's):
//                                    "<name> <accessible name>", "(unavailable)" where Wine
//                                    gives no accessible object at all
//   window_probe errorbox            the open error box: caption, text, buttons, where its icon
//                                    is (x y width height in its client area), whether the
//                                    window is disabled meanwhile, whether the box and its OK
//                                    button are on the screen and whether its caption fits its
//                                    title bar, its size and where it is on which work area;
//                                    exit status 3 when there is none
//   window_probe live <seconds> <file>
//                                    listens for the window's live-region events
//                                    (EVENT_OBJECT_LIVEREGIONCHANGED), makes the file once it
//                                    listens, and prints "live <control> <its text>" for each
//                                    of the next two; exit status 4 if they do not come in time
//
// Exit status 2 when there is no kvadrel window.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "layout.h"
#include "other_window.h"
#include "text.h"
#include "tfrms.h"

namespace {

using kvadrel::win32::Utf16;
using kvadrel::win32::Utf8;

void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

using kvadrel::testing::TextOf;

std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return Utf8(name);
}

std::string NameOf(HWND control) {
    const kvadrel::frontend::Control* entry = kvadrel::win32::FindControlById(GetDlgCtrlID(control));
    return entry ? std::string(entry->name) : "(id " + std::to_string(GetDlgCtrlID(control)) + ")";
}

std::string KindOf(HWND control) {
    std::string windowClass = ClassOf(control);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    if (_stricmp(windowClass.c_str(), "Button") == 0) {
        switch (style & BS_TYPEMASK) {
            case BS_DEFPUSHBUTTON:
                return "defbutton";
            case BS_PUSHBUTTON:
                return "button";
            case BS_GROUPBOX:
                return "groupbox";
            default:
                return "button-" + std::to_string(style & BS_TYPEMASK);
        }
    }
    if (_stricmp(windowClass.c_str(), "Edit") == 0) return (style & ES_READONLY) ? "readonly-edit" : "edit";
    if (_stricmp(windowClass.c_str(), "Static") == 0)
        return (style & SS_TYPEMASK) == SS_OWNERDRAW ? "picture" : "label";
    return windowClass;
}

HWND FindMain() {
    return FindWindowW(kvadrel::win32::TfRMS::kClassName, nullptr);
}

HWND FindControlWindowByName(HWND main, const char* name) {
    const int id = kvadrel::win32::ControlIdByName(name);
    return id ? GetDlgItem(main, id) : nullptr;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM mainWindow) {
    const HWND main = reinterpret_cast<HWND>(mainWindow);
    if (GetParent(control) != main || !IsWindowVisible(control)) return TRUE;
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    Print(NameOf(control) + " " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
          std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top) + " " +
          ((style & WS_TABSTOP) ? "tab" : "-") + " " + KindOf(control) + " " + Utf8(TextOf(control)));
    return TRUE;
}

int Layout(HWND main) {
    Print("caption " + Utf8(TextOf(main)));
    RECT client{};
    GetClientRect(main, &client);
    Print("client " + std::to_string(client.right) + " " + std::to_string(client.bottom));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(main, GWL_STYLE));
    std::string styles = "style";
    const struct {
        DWORD bit;
        const char* name;
    } bits[] = {{WS_CAPTION, "caption"},
                {WS_SYSMENU, "sysmenu"},
                {WS_MINIMIZEBOX, "minimizebox"},
                {WS_MAXIMIZEBOX, "maximizebox"},
                {WS_THICKFRAME, "thickframe"}};
    for (const auto& b : bits) {
        if ((style & b.bit) == b.bit) styles += std::string(" ") + b.name;
    }
    Print(styles);
    EnumChildWindows(main, PrintControl, reinterpret_cast<LPARAM>(main));
    return 0;
}

int Focus(HWND main) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || !info.hwndFocus) {
        Print("(none)");
        return 0;
    }
    Print(info.hwndFocus == main ? "(window)" : NameOf(info.hwndFocus));
    return 0;
}

// What a screen reader is told, through the controls' standard accessible objects.
int Names(HWND main) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    for (const kvadrel::frontend::Control& entry : kvadrel::frontend::kWindowControls) {
        const HWND control = GetDlgItem(main, kvadrel::win32::ControlIdByName(entry.name));
        IAccessible* accessible = nullptr;
        const HRESULT found = control
                                  ? AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                               IID_IAccessible, reinterpret_cast<void**>(&accessible))
                                  : E_INVALIDARG;
        // 64-bit Wine 8 gives no accessible object at all, not even a button's.
        std::string name = found == E_NOINTERFACE ? "(unavailable)" : "(none)";
        if (SUCCEEDED(found)) {
            VARIANT self{};
            self.vt = VT_I4;
            self.lVal = CHILDID_SELF;
            BSTR got = nullptr;
            if (SUCCEEDED(accessible->get_accName(self, &got)) && got) {
                name = Utf8(std::wstring_view(got, SysStringLen(got)));
                SysFreeString(got);
            }
            accessible->Release();
        }
        Print(std::string(entry.name) + " " + name);
    }
    CoUninitialize();
    return 0;
}

struct BoxSearch {
    HWND owner;
    HWND box;
};

BOOL CALLBACK FindBox(HWND window, LPARAM search) {
    auto& s = *reinterpret_cast<BoxSearch*>(search);
    if (IsWindowVisible(window) && GetWindow(window, GW_OWNER) == s.owner && ClassOf(window) == "#32770") {
        s.box = window;
        return FALSE;
    }
    return TRUE;
}

int ErrorBox(HWND main) {
    BoxSearch search{main, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    const HWND box = search.box;
    if (!box) {
        Print("no error box");
        return 3;
    }
    Print("caption " + Utf8(TextOf(box)));
    const HWND textControl = GetDlgItem(box, 0xFFFF);  // the message box's text control
    const std::wstring text = TextOf(textControl);
    Print("text " + Utf8(text));
    // Whether the quote, from its opening quotation mark to its closing one, is on one line of the
    // text control as it breaks its lines.
    if (const std::size_t end = text.find(L"' "); text.starts_with(L"'") && end != std::wstring::npos) {
        RECT control{};
        GetClientRect(textControl, &control);
        const HDC dc = GetDC(textControl);
        // The message boxes' font, as this process has its own font handles.
        NONCLIENTMETRICSW fonts{};
        fonts.cbSize = sizeof fonts;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof fonts, &fonts, 0);
        const HFONT font = CreateFontIndirectW(&fonts.lfMessageFont);
        const HGDIOBJ old = SelectObject(dc, font);
        RECT quote{0, 0, control.right, 0};
        RECT line{0, 0, control.right, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(end + 1), &quote, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        DrawTextW(dc, L"'", 1, &line, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(textControl, dc);
        Print(std::string("quote on one line ") + (quote.bottom == line.bottom ? "yes" : "no"));
    }
    int buttons = 0;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == "Button" && IsWindowVisible(child)) {
            ++buttons;
            Print("button " + std::to_string(GetDlgCtrlID(child)) + " " + Utf8(TextOf(child)));
        }
    }
    Print("buttons " + std::to_string(buttons));
    // Where the icon is, in the box's client area: the test looks at its colours.
    std::string icon = "none";
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        if (ClassOf(child) == "Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child)) {
            RECT rect{};
            GetWindowRect(child, &rect);
            MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
            icon = std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                   std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
        }
    }
    Print("icon " + icon);
    Print(std::string("window ") + (IsWindowEnabled(main) ? "enabled" : "disabled"));
    RECT rect{};
    GetWindowRect(box, &rect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    const bool inside =
        rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
    Print("size " + std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top));
    Print("at " + std::to_string(rect.left) + " " + std::to_string(rect.top) + " on " + std::to_string(area.left) +
          " " + std::to_string(area.top) + " " + std::to_string(area.right) + " " + std::to_string(area.bottom));
    // The caption in the title bar's font, beside the icon and the close button.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT captionFont = CreateFontIndirectW(&metrics.lfCaptionFont);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, captionFont);
    const std::wstring caption = TextOf(box);
    SIZE extent{};
    GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(captionFont);
    const bool captionFits = extent.cx + 2 * metrics.iCaptionWidth <= rect.right - rect.left;
    Print(std::string("caption fits ") + (captionFits ? "yes" : "no"));
    Print(std::string("on the screen ") + (inside ? "yes" : "no"));
    RECT okOnScreen{};
    if (const HWND ok = GetDlgItem(box, IDOK)) GetWindowRect(ok, &okOnScreen);
    const bool okInside = okOnScreen.right > okOnScreen.left && okOnScreen.left >= area.left &&
                          okOnScreen.top >= area.top && okOnScreen.right <= area.right &&
                          okOnScreen.bottom <= area.bottom;
    Print(std::string("ok on the screen ") + (okInside ? "yes" : "no"));
    // The OK button in the middle of the box, however wide it was made.
    RECT client{};
    GetClientRect(box, &client);
    RECT button{};
    if (const HWND ok = GetDlgItem(box, IDOK)) {
        GetWindowRect(ok, &button);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&button), 2);
    }
    const long offCentre = (button.left + button.right) / 2 - client.right / 2;
    Print(std::string("ok centred ") + (offCentre >= -2 && offCentre <= 2 ? "yes" : "no"));
    return 0;
}

int liveEvents = 0;

void CALLBACK OnLiveRegion(HWINEVENTHOOK /*hook*/, DWORD event, HWND control, LONG object, LONG child, DWORD /*thread*/,
                           DWORD /*time*/) {
    if (event != kvadrel::win32::TfRMS::kLiveRegionChanged) return;
    std::string line = "live " + NameOf(control) + " " + Utf8(TextOf(control));
    if (object != OBJID_CLIENT || child != CHILDID_SELF) line += " (not the control itself)";
    Print(line);
    if (++liveEvents >= 2) PostQuitMessage(0);
}

int Live(HWND main, unsigned seconds, const std::string& ready) {
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    const DWORD event = kvadrel::win32::TfRMS::kLiveRegionChanged;
    const HWINEVENTHOOK hook = SetWinEventHook(event, event, nullptr, OnLiveRegion, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        Print("cannot listen for events");
        return 1;
    }
    const HANDLE file = CreateFileW(Utf16(ready).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    const UINT_PTR timer = SetTimer(nullptr, 0, seconds * 1000, nullptr);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0 && message.message != WM_TIMER) DispatchMessageW(&message);
    KillTimer(nullptr, timer);
    UnhookWinEvent(hook);
    return liveEvents >= 2 ? 0 : 4;
}

}  // namespace

// wmain: the arguments in UTF-16, whatever the code page, so that a text may hold any character.
int wmain(int argc, wchar_t** wideArgv) {
    std::vector<std::string> arguments(static_cast<std::size_t>(argc));
    std::vector<const char*> argvOfUtf8(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        arguments[i] = Utf8(wideArgv[i]);
        argvOfUtf8[i] = arguments[i].c_str();
    }
    const char* const* argv = argvOfUtf8.data();
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "screen") {
        // The desktop's primary monitor as a program started now sees it: Wine's desktop process
        // publishes a new X screen's size only some time after it starts.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(GetDesktopWindow(), MONITOR_DEFAULTTOPRIMARY), &monitor);
        RECT desktop{};
        GetWindowRect(GetDesktopWindow(), &desktop);
        // The window lays itself out in the work area, and Wine places windows on the desktop.
        Print(std::to_string(monitor.rcWork.right - monitor.rcWork.left) + " " +
              std::to_string(monitor.rcWork.bottom - monitor.rcWork.top) + " desktop " +
              std::to_string(desktop.right - desktop.left) + " " + std::to_string(desktop.bottom - desktop.top));
        return 0;
    }
    const HWND main = FindMain();
    if (!main) {
        Print("no kvadrel window");
        return 2;
    }
    if (command == "layout") return Layout(main);
    if (command == "focus") return Focus(main);
    if (command == "errorbox") return ErrorBox(main);
    if (command == "names") return Names(main);
    if (command == "live" && argc == 4) {
        return Live(main, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
    }
    if (command == "text" && argc == 3) {
        const HWND control = FindControlWindowByName(main, argv[2]);
        if (!control) return 1;
        Print(Utf8(TextOf(control)));
        return 0;
    }
    if ((command == "fill" || command == "paste") && argc == 7) {
        const HWND control = FindControlWindowByName(main, argv[2]);
        if (!control) return 1;
        const std::string text = argv[3] + std::string(std::strtoul(argv[5], nullptr, 10), argv[4][0]) + argv[6];
        if (command == "fill") {
            SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
        } else {
            SendMessageW(control, EM_SETSEL, 0, -1);
            SendMessageW(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Utf16(text).c_str()));
        }
        return 0;
    }
    if (command == "defaults") {
        for (const char* name : {"eCalc", "bbClose"}) {
            const auto style = GetWindowLongPtrW(FindControlWindowByName(main, name), GWL_STYLE);
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) Print(name);
        }
        return 0;
    }
    if (command == "decimal" && argc == 3) {
        const std::wstring symbol = Utf16(argv[2]);
        if (RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", REG_SZ, symbol.c_str(),
                            static_cast<DWORD>(symbol.size() + 1) * static_cast<DWORD>(sizeof(wchar_t))) !=
            ERROR_SUCCESS) {
            return 1;
        }
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG,
                            5000, nullptr);
        return 0;
    }
    std::fputs(
        "usage: window_probe layout | focus | names | text <control> | errorbox |"
        " fill|paste <control> <head> <character> <count> <tail> | defaults | decimal <symbol> |"
        " live <seconds> <file>\n",
        stderr);
    return 1;
}
