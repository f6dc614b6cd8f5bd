// SPDX-License-Identifier: MIT
// Files and pipes give their bytes as they are; a console gives UTF-16, made UTF-8 here, and ends
// with Ctrl-Z at the start of a line.
#include <windows.h>

#include <system_error>

#include "console.h"
#include "kvadrel/platform/line_reader.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

namespace {

using detail::IsConsole;

// The errors by which a pipe or a file says that its writer has gone or its end has come.
bool AtEnd(DWORD error) {
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF || error == ERROR_PIPE_NOT_CONNECTED;
}

[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

}  // namespace

OpenedInput OpenInput(const std::string& path) {
    if (path == "-") return {GetStdHandle(STD_INPUT_HANDLE), false, std::nullopt};
    const HANDLE handle =
        CreateFileW(Utf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) ThrowLastError();
    OpenedInput input{handle, true, std::nullopt};
    LARGE_INTEGER size{};
    if (GetFileType(handle) == FILE_TYPE_DISK && GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
        input.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    return input;
}

void CloseInput(const OpenedInput& input) {
    if (input.owned) CloseHandle(input.handle);
}

bool LineReader::ReadMore(bool mayWait) {
    buffer_.erase(0, start_);
    start_ = 0;
    const HANDLE handle = input_;
    const bool console = IsConsole(handle);
    if (!mayWait) {
        // A console tells of key presses, not of lines: it is waited for only when nothing else is left.
        if (console) return false;
        // A pipe that cannot be asked (Wine's of a Unix pipe) counts as one that would wait.
        if (GetFileType(handle) == FILE_TYPE_PIPE) {
            DWORD available = 0;
            const bool asked = PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) != 0;
            if (asked ? available == 0 : GetLastError() != ERROR_BROKEN_PIPE) return false;
        }
    }
    if (console) {
        std::wstring wide(kBlockBytes / 4, L'\0');
        DWORD got = 0;
        if (!ReadConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &got, nullptr)) ThrowLastError();
        wide.resize(got);
        if (wide.empty() || wide.front() == L'\x1A') {
            end_ = true;
            return true;
        }
        const std::string bytes = Utf8(wide);
        buffer_ += bytes;
        bytesRead_ += bytes.size();
        return true;
    }
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlockBytes);
    DWORD got = 0;
    const bool read = ReadFile(handle, buffer_.data() + had, static_cast<DWORD>(kBlockBytes), &got, nullptr) != 0;
    const DWORD error = read ? ERROR_SUCCESS : GetLastError();
    buffer_.resize(had + got);
    if (!read && !AtEnd(error)) throw std::system_error(static_cast<int>(error), std::system_category());
    end_ = got == 0;
    bytesRead_ += got;
    return true;
}

}  // namespace kvadrel::platform
