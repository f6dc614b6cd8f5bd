// SPDX-License-Identifier: MIT
// kvadrel.exe: the main window on Windows' own controls.
#include <windows.h>

#include "application.h"
#include "error_report.h"
#include "fonts.h"
#include "resource_ids.h"
#include "tfrms.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int showCommand) {
    namespace win32 = kvadrel::win32;
    int exitCode = 1;  // if the window cannot even be made; the box has said why
    win32::RunHandler(nullptr, [&] {
        win32::InitialiseCommonControls();
        win32::AddStandInFont(instance, KVADREL_FONT_STAND_IN);
        win32::TfRMS fRMS(instance, win32::UserDecimalSeparator());
        fRMS.ShowCentred(showCommand);
        exitCode = win32::RunMessageLoop(fRMS.Handle(), fRMS.Shortcuts());
    });
    return exitCode;
}
