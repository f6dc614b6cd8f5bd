// SPDX-License-Identifier: MIT
// A console takes UTF-16 (WriteConsoleW shows Russian whatever its code page); a pipe or a file
// gets the UTF-8 bytes.
#include <windows.h>

#include <string>

#include "kvadrel/platform/terminal.h"
#include "kvadrel/platform/utf16.h"

namespace kvadrel::platform {

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

FileWriter::Result WriteTo(DWORD which, std::string_view text, int& error) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileWriter::Result::Written;
    if (IsConsole(handle)) {
        const std::wstring wide = Utf16(text);
        DWORD written = 0;
        if (WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) {
            return FileWriter::Result::Written;
        }
        error = static_cast<int>(GetLastError());
        return FileWriter::Result::Failed;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            const DWORD code = GetLastError();
            error = static_cast<int>(code);
            // A reader that has gone, as the table's writer tells it.
            const bool gone = code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED;
            return gone ? FileWriter::Result::Closed : FileWriter::Result::Failed;
        }
        if (written == 0) return FileWriter::Result::Written;
        text.remove_prefix(written);
    }
    return FileWriter::Result::Written;
}

}  // namespace

void WriteToStandardError(std::string_view text) {
    int ignored = 0;
    WriteTo(STD_ERROR_HANDLE, text, ignored);
}

FileWriter::Result WriteTextToStandardOutput(std::string_view text, int& error) {
    return WriteTo(STD_OUTPUT_HANDLE, text, error);
}

bool StandardErrorIsOwnTerminal(bool tableOnStandardOutput) {
    // Two console handles of a process are one console.
    if (!IsConsole(GetStdHandle(STD_ERROR_HANDLE))) return false;
    return !(tableOnStandardOutput && IsConsole(GetStdHandle(STD_OUTPUT_HANDLE)));
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) != 0) {
        return info.srWindow.Right - info.srWindow.Left + 1;
    }
    return 80;
}

// Spaces over what a longer line left: older consoles know no escape sequences.
void DrawProgressLine(std::string_view text) {
    const auto columns = static_cast<std::size_t>(TerminalColumns() - 1);
    std::string line = "\r";
    line += text;
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (characters < columns) line.append(columns - characters, ' ');
    WriteToStandardError(line);
}

void ClearProgressLine() {
    std::string line(static_cast<std::size_t>(TerminalColumns() + 1), ' ');
    line.front() = '\r';
    line.back() = '\r';
    WriteToStandardError(line);
}

}  // namespace kvadrel::platform
