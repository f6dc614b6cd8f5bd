// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "kvadrel/platform/system_error_text.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

std::string SystemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) return "error " + std::to_string(static_cast<DWORD>(error));
    std::wstring message(text, length);
    LocalFree(text);
    // Windows ends its texts with a full stop and CR LF; a message goes on after them.
    while (!message.empty() &&
           (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return Utf8(message);
}

bool IsOutOfMemory(int error) {
    return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY;
}

}  // namespace kvadrel::platform
