// SPDX-License-Identifier: MIT
// Holds a file open as another program would, with the sharing the test names ("rw": read and
// write, "rwd": deletion too), until its standard input closes; says "held" once it does.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    DWORD share = 0;
    for (const wchar_t* letter = argv[2]; *letter != L'\0'; ++letter) {
        if (*letter == L'r') share |= FILE_SHARE_READ;
        if (*letter == L'w') share |= FILE_SHARE_WRITE;
        if (*letter == L'd') share |= FILE_SHARE_DELETE;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char read = 0;
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &read, 1, &got, nullptr) && got > 0) {}
    CloseHandle(file);
    return 0;
}
