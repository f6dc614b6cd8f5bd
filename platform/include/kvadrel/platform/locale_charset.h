// SPDX-License-Identifier: MIT
// The character set of the user's locale (LC_CTYPE, once setlocale has read it): messages go out
// in it, and what the user typed is shown from it. Tables and the files written stay UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kvadrel::platform {

// UTF-8 text in the locale's character set: α and β become a and b where it has no Greek, any
// other character it lacks the nearest it has (« as <<, — as --), '?' at worst. As it is under a
// UTF-8 locale and under the C locale, whose terminals are UTF-8 ones nowadays. On Windows as it
// is too: its console writers convert for themselves.
std::string InLocaleCharset(std::string_view utf8);

// The user's bytes (an argument, a line of a file) as UTF-8, read in the locale's character set;
// as they are where that is UTF-8 or the C locale's, on Windows (its arguments arrive as UTF-16),
// and where they are no text in it.
std::string FromLocaleCharset(std::string_view bytes);

}  // namespace kvadrel::platform
