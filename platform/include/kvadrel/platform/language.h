// SPDX-License-Identifier: MIT
// Whose words the messages are in.
#pragma once

namespace kvadrel::platform {

// Russian under a Russian locale (LC_ALL, then LC_MESSAGES, then LANG, the first that is set); on
// Windows, where none of them is set, when the user's language of Windows is Russian.
bool MessagesInRussian();

}  // namespace kvadrel::platform
