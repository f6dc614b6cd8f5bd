// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMessageBox>
#include <QtGlobal>

namespace kvadrel::app {

namespace {

// Qt tells modality only through the widget, never to a screen reader.
class MessageBoxAccessible : public QAccessibleWidget {
public:
    explicit MessageBoxAccessible(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text kind) const override {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (kind) {
            case QAccessible::Name: {
                const QString name = QAccessibleWidget::text(kind);
                return name.isEmpty() ? box->text() : name;
            }
            case QAccessible::Value:
            case QAccessible::Description:
                return box->text();
            default:
                return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = widget()->isModal();
        if (widget()->isActiveWindow()) state.active = true;
        return state;
    }
};

class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (widget()->isActiveWindow()) state.active = true;
        return state;
    }
};

// Qt asks for each class of an object, its own first: the main window and the announcer by their
// names, every message box as QMessageBox.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("kvadrel::app::TfRMS")) return new WindowAccessible(widget);
    if (className == QLatin1String("kvadrel::app::Announcer")) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (className == QLatin1String("QMessageBox")) return new MessageBoxAccessible(static_cast<QMessageBox*>(widget));
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

Announcer::Announcer(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::Announce(const QString& text) {
    setAccessibleName(text);
    // Shown anew, the notification is spoken again even when the text is the same as before.
    hide();
    show();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(parentWidget(), text);
    QAccessible::updateAccessibility(&announcement);
#endif
}

}  // namespace kvadrel::app
