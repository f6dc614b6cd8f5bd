// SPDX-License-Identifier: MIT
// What the program needs in place around the main window: COM for the picture decoder, the
// common controls, the stand-in font, the user's decimal separator, and the message loop.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace kvadrel::win32 {

// COM for this thread while it lives (the picture decoder is a COM object). ole32 is loaded here
// rather than linked: linked, it and the libraries it needs would be loaded before the window
// could open, and the pictures are decoded only once it has. Throws std::runtime_error if COM is
// missing or refuses.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // CoCreateInstance, for an object in this process.
    HRESULT Create(REFCLSID type, REFIID iid, void** object) const;

private:
    using CreateFunction = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
    using UninitialiseFunction = void(WINAPI*)();

    CreateFunction create_ = nullptr;
    UninitialiseFunction uninitialise_ = nullptr;
};

// Registers the standard controls of version 6, which the manifest asks for. Throws
// std::runtime_error if that fails.
void InitialiseCommonControls();

// The decimal symbol of the user's regional settings; '.' where it is missing or unusable.
char32_t UserDecimalSeparator();

// The same once the regional settings have changed (WM_SETTINGCHANGE, "intl"): the symbol they
// have just written for the user, which Wine's GetLocaleInfoEx does not see while a program runs.
char32_t ChangedDecimalSeparator();

// Dispatches messages until the window closes; the shortcuts, if any, become the window's
// WM_COMMAND, and Tab, Enter and Escape are handled for its controls as in a dialog box. Returns
// the exit code.
int RunMessageLoop(HWND window, HACCEL shortcuts = nullptr);

}  // namespace kvadrel::win32
