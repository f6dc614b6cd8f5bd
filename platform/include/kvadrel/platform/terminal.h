// SPDX-License-Identifier: MIT
// Standard error as a person sees it: a terminal of some width, or a file, and the line the
// progress bar takes.
#pragma once

#include <string_view>

#include "kvadrel/platform/file_writer.h"

namespace kvadrel::platform {

// UTF-8 text; a console of Windows gets it as UTF-16. Gives up quietly: there is nowhere to say so.
void WriteToStandardError(std::string_view text);
// The help and the version, the same way to standard output; `error` says why a write failed
// (see SystemErrorText).
FileWriter::Result WriteTextToStandardOutput(std::string_view text, int& error);

// Whether standard error is a terminal that a table written to standard output does not share.
bool StandardErrorIsOwnTerminal(bool tableOnStandardOutput);
// Columns of the terminal behind standard error; 80 when it cannot be told.
int TerminalColumns();

// The progress line drawn anew over the old one, and taken away.
void DrawProgressLine(std::string_view text);
void ClearProgressLine();

}  // namespace kvadrel::platform
