// SPDX-License-Identifier: MIT
// The pictures and icons built into the program, each drawn at several sizes, as icons from which
// Qt takes the one for a screen's pixel ratio.
#pragma once

#include <QIcon>
#include <QString>

namespace kvadrel::app {

// A picture drawn for every display scale (name.ext, name@1.25x.ext, ...): Qt gives the one
// nearest at or above the pixel ratio asked for, scaled down only where it is larger. With a
// disabledName, that picture is the one for the disabled state.
QIcon DrawnForEveryScale(const QString& name, const QString& extension, const QString& disabledName = {});

// An icon at every size the drawing tool makes (name.png, the 32 x 32 16-colour picture, and
// name-16.png to name-256.png).
QIcon IconOfEverySize(const QString& name);

}  // namespace kvadrel::app
