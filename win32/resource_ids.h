// SPDX-License-Identifier: MIT
// The resources built into kvadrel.exe (kvadrel.rc), by number; plain macros, as the resource
// compiler reads this file too.
#pragma once

// The program's own icon comes first: Explorer shows the first icon of a program file.
#define KVADREL_ICON_PROGRAM 1
#define KVADREL_ICON_WINDOW 2

#define KVADREL_PICTURE_FORMULA_RMS1 101
#define KVADREL_PICTURE_FORMULA_RMS2 102
#define KVADREL_PICTURE_CLOSE 103
#define KVADREL_PICTURE_CLOSE_DISABLED 104
// Each picture is drawn for every display scale of frontend::kPictureScales: the one for the n-th
// is n steps after its 100 % one.
#define KVADREL_PICTURE_SCALE_STEP 100
#define KVADREL_FONT_STAND_IN 110
