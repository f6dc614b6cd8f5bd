// SPDX-License-Identifier: MIT
// A console takes UTF-16 (WriteConsoleW shows Russian whatever its code page). A pipe or a file
// gets UTF-8 bytes, or, while the process has a console, the bytes of the console's output code
// page: the console's own readers (more, findstr, type) show them in it. Tables never come here.
#include <windows.h>

#include <algorithm>
#include <string>

#include "console.h"
#include "kvadrel/platform/terminal.h"
#include "kvadrel/platform/utf16.h"
#include "kvadrel/utf8.h"
#include "latin_for_greek.h"

namespace kvadrel::platform {

namespace {

using detail::IsConsole;

// What the console's readers expect: GetConsoleOutputCP is 0 without a console. A character the
// code page lacks becomes the one Windows puts for it, except that α and β, which would be '?'
// where there is no Greek (Russian's 866), become a and b.
std::string ForConsoleReaders(std::string_view text) {
    const UINT codePage = GetConsoleOutputCP();
    if (codePage == 0 || codePage == CP_UTF8) return std::string(text);
    std::wstring wide = Utf16(text);
    for (const auto& [code, letter] : detail::kLatinForGreek) {
        const auto greek = static_cast<wchar_t>(code);
        const auto latin = static_cast<wchar_t>(letter);
        if (wide.find(greek) == std::wstring::npos) continue;
        char byte = 0;
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(codePage, 0, &greek, 1, &byte, 1, nullptr, &usedDefault);
        if (usedDefault) std::replace(wide.begin(), wide.end(), greek, latin);
    }
    const int length = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string(text);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

FileWriter::Result WriteTo(DWORD which, std::string_view text, int& error) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FileWriter::Result::Written;
    // The console itself takes the UTF-16; anything else, the bytes its readers expect.
    const std::string bytes = IsConsole(handle) ? std::string(text) : ForConsoleReaders(text);
    if (detail::WriteAll(handle, bytes, error)) return FileWriter::Result::Written;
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
