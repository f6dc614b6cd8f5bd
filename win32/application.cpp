// SPDX-License-Identifier: MIT
#include "application.h"

#include <commctrl.h>
#include <objbase.h>

#include <stdexcept>

namespace kvadrel::win32 {

namespace {

template <typename Function>
Function Find(HMODULE module, const char* name) {
    // GetProcAddress gives every function the same type; void (*)() is the cast that says so.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

ComApartment::ComApartment() {
    // Stays loaded to the end, as a linked library would.
    const HMODULE ole32 = LoadLibraryW(L"ole32.dll");
    // Throwing from here or from the check below means the destructor never runs, so uninitialise_
    // is called only after an initialisation that succeeded.
    if (!ole32) throw std::runtime_error("COM is missing, so the pictures cannot be decoded");
    using InitialiseFunction = HRESULT(WINAPI*)(void*, DWORD);
    const auto initialise = Find<InitialiseFunction>(ole32, "CoInitializeEx");
    create_ = Find<CreateFunction>(ole32, "CoCreateInstance");
    uninitialise_ = Find<UninitialiseFunction>(ole32, "CoUninitialize");
    // The pointers are tested first, since || stops before calling a null initialise. S_FALSE, for
    // a thread already initialised, is no failure and still needs its matching CoUninitialize.
    if (!initialise || !create_ || !uninitialise_ || FAILED(initialise(nullptr, COINIT_APARTMENTTHREADED))) {
        throw std::runtime_error("COM cannot be initialised, so the pictures cannot be decoded");
    }
}

// Must run on the thread that constructed the object, after every interface obtained through
// Create has been released.
ComApartment::~ComApartment() {
    uninitialise_();
}

HRESULT ComApartment::Create(REFCLSID type, REFIID iid, void** object) const {
    return create_(type, nullptr, CLSCTX_INPROC_SERVER, iid, object);
}

void InitialiseCommonControls() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    if (!InitCommonControlsEx(&controls)) throw std::runtime_error("the common controls cannot be initialised");
}

namespace {

// The first character of a decimal symbol of length characters, its NUL included.
char32_t SeparatorOf(const wchar_t* mark, int length) {
    // A length of 0 is a failed lookup and 1 is an empty symbol, just the NUL.
    if (length < 2) return U'.';
    if (IS_HIGH_SURROGATE(mark[0]) && IS_LOW_SURROGATE(mark[1])) {
        // Joins the pair into one code point: D835 DFCE gives 0x10000 + (0x35 << 10) + 0x3CE =
        // 0x1D7CE.
        return 0x10000 + ((static_cast<char32_t>(mark[0]) - 0xD800) << 10) + (static_cast<char32_t>(mark[1]) - 0xDC00);
    }
    if (mark[0] >= 0xD800 && mark[0] <= 0xDFFF) return U'.';  // half a pair
    return mark[0];
}

}  // namespace

char32_t UserDecimalSeparator() {
    wchar_t mark[8] = {};
    return SeparatorOf(mark, GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8));
}

char32_t ChangedDecimalSeparator() {
    wchar_t mark[8] = {};
    // Counted in bytes both ways, NUL included: a "," comes back as 4, which is a length of 2 for
    // SeparatorOf.
    DWORD size = sizeof mark;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal", RRF_RT_REG_SZ, nullptr, mark,
                     &size) != ERROR_SUCCESS) {
        return UserDecimalSeparator();
    }
    return SeparatorOf(mark, static_cast<int>(size / sizeof(wchar_t)));
}

int RunMessageLoop(HWND window, HACCEL shortcuts) {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);  // WM_QUIT
        if (got == -1) return 1;
        if (shortcuts && IsWindow(window) && TranslateAcceleratorW(window, shortcuts, &message)) continue;
        if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace kvadrel::win32
