#include "App.h"
#include "FailureStack.h"
#include "MainMenuBar.h"
#include "PreviewPage.h"
#include "Window_Main.h"
#include "ZiziruduDesktopControl.h"

#include <QMessageBox>
#include <QTimer>

int main(int argc, char* argv[]) {
    // Qt WebEngine needs shared GL contexts before the application object exists. High-resolution drawing is on
    // by default in Qt 6, and the appearance follows the system's palette.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    try {
        App app(argc, argv);
        app.EndOnSignals();
        MainMenuBar::instance();
        // Once the event loop runs: the main window shows itself when it is created. Its editors write their pages
        // into the temporary location as it is made; without a place for them the program cannot work, which is
        // the user's to fix, not a fault of ours to report with a stack.
        QTimer::singleShot(0, &app, [&app] {
            try {
                Window_Main::instance();
            } catch (const ZiziruduDesktopControl::PageFileError& failure) {
                app.EndForUnwritablePages(failure.folder(), failure.reason());
            }
        });
        return App::exec();
    } catch (...) {
        // A failure outside any event handler: report it as the application would, then end.
        if (App* app = App::instance()) {
            app->UnhandledException(std::current_exception(), FailureStack::ForCurrentException());
        }
        return 0;
    }
}
