// SPDX-License-Identifier: MIT
// The application shell around the main window: what has to be in place before it opens.
#pragma once

#include <thread>

class QApplication;
class QWidget;

namespace kvadrel::app {

// Qt meets a missing or dead display by aborting with a paragraph about reinstalling the program.
// Between these two calls around the application object's construction, that ends the program
// with one line saying there is no display instead, and exit status 1; what else Qt says meanwhile
// is held back and printed once the display is open.
void HoldStartupMessages();
void ReleaseStartupMessages();

// The user's decimal separator from the regional settings (LC_ALL, then LC_NUMERIC, then LANG),
// read by Qt itself so that it is right even where the C library lacks that locale. '.' when
// none is set.
char32_t SystemDecimalSeparator();

// Names, icon and Qt's own texts in Russian; the icon once the event loop runs.
void PrepareApplication(QApplication& application);

// Connects to the session bus on a thread of its own. Qt's bridge to screen readers connects as
// the window's first control is made and waits there for the bus (without one, for a bus started
// for the program); begun now, the connection is made while the fonts load. The thread is joined
// as it goes, after the event loop.
std::jthread ConnectSessionBusMeanwhile();

// Shows the window in the middle of the screen it is on, its title bar on the screen.
void ShowCentred(QWidget& window);

}  // namespace kvadrel::app
