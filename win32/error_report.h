// SPDX-License-Identifier: MIT
// The application's error report: every error that escapes one of our handlers ends up here and
// is shown in a modal message box over the window; the program then goes on.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <utility>

#include "kvadrel/frontend.h"

namespace kvadrel::win32 {

// The box: captioned with the application title, the stop icon, one OK button, modal to owner.
// The focus goes back where it was when the box closes. A text it quotes is shortened to what
// fits on one line of the box.
void ReportError(HWND owner, const std::exception& error);
void ReportUnknownError(HWND owner);

// The same box for something the user should know that is no error: the warning icon.
void ReportNotice(HWND owner, const std::string& text);

// Runs one of our handlers. No C++ exception may unwind into Windows (through a window procedure
// or the message loop), so everything is caught here and reported.
template <typename Handler>
void RunHandler(HWND owner, Handler&& handler) noexcept {
    frontend::RunHandler(std::forward<Handler>(handler), [owner](const std::exception* error) {
        if (error) {
            ReportError(owner, *error);
        } else {
            ReportUnknownError(owner);
        }
    });
}

}  // namespace kvadrel::win32
