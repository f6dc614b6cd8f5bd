// SPDX-License-Identifier: MIT
// Lists the visible top-level windows and the visible controls in each, for the installer's dialog
// test: the texts xdotool cannot see. Prints UTF-8, a line a window and a line a control in it:
//   window <caption>
//   control <class> <text>
#include <windows.h>

#include <cstdio>
#include <string>

#include "kvadrel/platform/utf16.h"
#include "other_window.h"

namespace {

using kvadrel::platform::Utf8;

// On one line.
std::string TextOf(HWND window) {
    std::wstring text = kvadrel::testing::TextOf(window);
    for (auto& character : text) {
        if (character == L'\r' || character == L'\n') character = L' ';
    }
    return Utf8(text);
}

std::string ClassOf(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    if (IsWindowVisible(control)) std::printf("control %s %s\n", ClassOf(control).c_str(), TextOf(control).c_str());
    return TRUE;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) {
        std::printf("window %s\n", TextOf(window).c_str());
        EnumChildWindows(window, PrintControl, 0);
    }
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(PrintWindow, 0);
    return 0;
}
