#include "Window_Main.h"

#include "MainMenuBar.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

Window_Main* Window_Main::instance() {
    static QPointer<Window_Main> shared;
    if (!shared) {
        shared = new Window_Main();
        shared->setAttribute(Qt::WA_DeleteOnClose);
        shared->show();
    }
    return shared;
}

Window_Main::Window_Main(QWidget* parent) : QMainWindow(parent) {
    Layout();
}

void Window_Main::Layout() {
    setWindowTitle(QStringLiteral("Lumivra"));
    setMenuBar(MainMenuBar::instance());
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("Content"));
    content->setMinimumSize(900, 616);
    setCentralWidget(content);
    resize(900, 616 + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}
