#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumivra"));
    // The main window with its editors comes next; until then the program shows an empty window.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lumivra"));
    window.resize(900, 616);
    window.show();
    return QApplication::exec();
}
