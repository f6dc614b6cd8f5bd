// SPDX-License-Identifier: MIT
#include "console.h"

#include <string>

#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform::detail {

// Sorts handles into consoles and the rest, as GetConsoleMode succeeds only on a console, and
// writes to each in its own way. The error number WriteAll leaves is what MeansReaderGone later
// judges.
bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool MeansReaderGone(DWORD error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

bool WriteAll(HANDLE handle, std::string_view bytes, int& error) {
    if (IsConsole(handle)) {
        // Each call is converted on its own, so a UTF-8 character must not be split between two
        // calls.
        const std::wstring wide = Utf16(bytes);
        DWORD written = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return true;
        error = static_cast<int>(GetLastError());
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
            error = static_cast<int>(GetLastError());
            return false;
        }
        if (written == 0) return true;  // nothing more will go: no loop for ever
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace kvadrel::platform::detail
