// SPDX-License-Identifier: MIT
// The pictures built into the program (JPEG and PNG), decoded once the window is on the screen, and
// when its dpi changes.
//
// Windows Imaging Component decodes both formats, the PNG's transparency included, straight from
// the bytes in memory, and is part of every Windows since Vista. GDI+ would need a start-up token
// and a shutdown of its own for the same, and OleLoadPicture reads no PNG.
#pragma once

#include <windows.h>

#include "application.h"
#include "handles.h"

namespace kvadrel::win32 {

// A 32-bit top-down bitmap, premultiplied alpha (as AlphaBlend and image lists take it), of the
// picture for a screen of this dpi, at the size given at 96 dpi scaled to it: the one drawn for
// the nearest scale at or above the dpi, scaled down to that size where the two differ.
// resourceId is the 100 % picture's. com: this thread's. Shown in the colours of the system's edit
// boxes, as they are now (frontend::InThemeColours). Throws std::runtime_error if the resource is
// missing or cannot be decoded.
// inThemeColours false: as drawn, for a picture on a control that the visual style draws.
BitmapHandle LoadPicture(const ComApartment& com, HINSTANCE instance, int resourceId, SIZE sizeAt96, UINT dpi,
                         bool inThemeColours = true);

// Whether the system's edit boxes are black on white, as by default, which leaves every picture as
// it was drawn.
bool EditBoxesBlackOnWhite();

SIZE PictureSize(HBITMAP picture);

}  // namespace kvadrel::win32
