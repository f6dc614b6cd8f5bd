// SPDX-License-Identifier: MIT
// The pictures and icons built into the program, each drawn at several sizes, as icons from which
// Qt takes the one for a screen's pixel ratio.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace kvadrel::app {

// A picture drawn for every display scale (name.ext, name@1.25x.ext, ...): the icon gives the one
// for the pixel ratio asked for by frontend::PictureScaleFor, the nearest at or above it, scaled
// down only where it is larger. With a disabledName, that picture is the one for the disabled
// state. The pictures are shown in the colours of the application's edit boxes
// (frontend::InThemeColours), as the palette is when each is decoded.
QIcon DrawnForEveryScale(const QString& name, const QString& extension, const QString& disabledName = {});

// An icon at every size the drawing tool makes (name.png, the 32 x 32 16-colour picture, and
// name-16.png to name-256.png), the smallest at or above the size asked for. The sizes it offers
// the window system are those a window's icon is shown at, 16 to 64 pixels.
QIcon IconOfEverySize(const QString& name);

// Neither decodes a file before it is asked for. The files decoded so far, each once, for the
// tests to see what a start decodes; they may clear it.
QStringList& DecodedPictureFiles();

}  // namespace kvadrel::app
