// SPDX-License-Identifier: MIT
// What a message shows of a text: every program's error boxes and terminal messages alike. No
// window and no terminal here; each caller measures with its own fonts or columns. Texts are UTF-8.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kvadrel {

// The error report's rule: a message gets a final period unless it is empty or already ends in a
// character that sorts at or below '.'.
std::string WithFinalPeriod(std::string message);

// The text with every character that a box would not show made visible: bytes that are not UTF-8
// as U+FFFD; the controls (C0, DEL and C1), format characters (the bidi controls, zero-width ones,
// the byte-order mark, the soft hyphen), spaces other than U+0020 and the line and paragraph
// separators by their code, as "<U+0009>" or "<U+202E>", so that none of them can turn the message
// around, pass for an ordinary blank or show as an empty square.
std::string Visible(std::string_view text);

// Whether a text fits where it is shown.
using Fits = std::function<bool(std::string_view)>;

// The text itself if it fits; otherwise as much of its start and its end, around "…", as fits.
std::string ShortenedToFit(std::string_view text, const Fits& fits);

}  // namespace kvadrel
