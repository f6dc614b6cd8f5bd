// SPDX-License-Identifier: MIT
#include "pictures.h"

#include "kvadrel/picture_scales.h"

namespace kvadrel::app {

QIcon DrawnForEveryScale(const QString& name, const QString& extension, const QString& disabledName) {
    QIcon icon;
    for (const frontend::PictureScale& scale : frontend::kPictureScales) {
        const QString suffix = QString::fromUtf8(scale.fileSuffix.data(), qsizetype(scale.fileSuffix.size()));
        icon.addFile(QStringLiteral(":/kvadrel/%1%2.%3").arg(name, suffix, extension), {}, QIcon::Normal);
        if (!disabledName.isEmpty()) {
            icon.addFile(QStringLiteral(":/kvadrel/%1%2.%3").arg(disabledName, suffix, extension), {}, QIcon::Disabled);
        }
    }
    return icon;
}

QIcon IconOfEverySize(const QString& name) {
    QIcon icon;
    for (const int size : frontend::kIconSizes) {
        icon.addFile(size == 32 ? QStringLiteral(":/kvadrel/%1.png").arg(name)
                                : QStringLiteral(":/kvadrel/%1-%2.png").arg(name).arg(size));
    }
    return icon;
}

}  // namespace kvadrel::app
