// SPDX-License-Identifier: MIT
// A console takes UTF-16 (WriteConsoleW shows Russian whatever its code page); a pipe or a file
// gets the UTF-8 bytes.
#include <windows.h>

#include <string>

#include "console.h"
#include "kvadrel/platform/terminal.h"
#include "kvadrel/platform/utf16.h"
#include "kvadrel/utf8.h"

namespace kvadrel::platform {

namespace {

using detail::IsConsole;

FileWriter::Result WriteTo(DWORD which, std::string_view text, int& error) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileWriter::Result::Written;
    if (detail::WriteAll(handle, text, error)) return FileWriter::Result::Written;
    // A reader that has gone, as the table's writer tells it.
    return detail::MeansReaderGone(static_cast<DWORD>(error)) ? FileWriter::Result::Closed : FileWriter::Result::Failed;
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
    const std::size_t characters = CountCharacters(text);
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
