// Prints how long the program takes from process start to its main window shown and to both editors ready,
// against a bare Qt program that opens one window with two QWebEngineViews loading the same two page files, with
// the peak memory of each. Usage: bench_startup [runs]
#include "App.h"
#include "PreviewPage.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QProcess>
#include <QTimer>
#include <QWebEngineView>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

// Milliseconds since this process started, from the kernel's record of its start.
double sinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the file
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = boot.tv_sec * 1000.0 + boot.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int runOurs(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    double shown = -1;
    Window_Main* window = nullptr;
    QTimer::singleShot(0, &app, [&] {
        window = Window_Main::instance();
        shown = sinceProcessStart();
    });
    QTimer poll;
    poll.start(5);
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (window && window->ZiziruduEditor1->isReady() && window->ZiziruduSyntaxEditor_CSS->isReady()) {
            poll.stop();
            std::printf("%.1f %.1f %.1f\n%s\n%s\n", shown, sinceProcessStart(), peakMegabytes(),
                        qPrintable(window->ZiziruduEditor1->PageFilePath()),
                        qPrintable(window->ZiziruduSyntaxEditor_CSS->PageFilePath()));
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    return App::exec();
}

int runBare(int argc, char* argv[], const QString& first, const QString& second) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    int finished = 0;
    double shown = -1;
    for (const QString& file : {first, second}) {
        auto* view = new QWebEngineView(&window);
        layout->addWidget(view);
        QObject::connect(view, &QWebEngineView::loadFinished, &app, [&] {
            if (++finished == 2) {
                std::printf("%.1f %.1f %.1f\n", shown, sinceProcessStart(), peakMegabytes());
                std::fflush(stdout);
                std::_Exit(0);
            }
        });
        view->load(QUrl::fromLocalFile(file));
    }
    window.resize(900, 616);
    window.show();
    shown = sinceProcessStart();
    return QApplication::exec();
}

struct Figures {
    std::vector<double> shown, ready, memory;
};

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && QByteArray(argv[1]) == "--ours") {
        return runOurs(argc, argv);
    }
    if (argc > 3 && QByteArray(argv[1]) == "--bare") {
        return runBare(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Figures ours, bare;
    for (int i = 0; i < runs; ++i) {
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ours")});
        if (!program.waitForFinished(60000)) {
            std::fprintf(stderr, "the program did not get ready\n");
            return 1;
        }
        const QList<QByteArray> lines = program.readAllStandardOutput().split('\n');
        const QList<QByteArray> numbers = lines.value(0).split(' ');
        ours.shown.push_back(numbers.value(0).toDouble());
        ours.ready.push_back(numbers.value(1).toDouble());
        ours.memory.push_back(numbers.value(2).toDouble());

        QProcess baseline;
        baseline.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--bare"), QString::fromLocal8Bit(lines.value(1)), QString::fromLocal8Bit(lines.value(2))});
        baseline.waitForFinished(60000);
        const QList<QByteArray> figures = baseline.readAllStandardOutput().split('\n').value(0).split(' ');
        bare.shown.push_back(figures.value(0).toDouble());
        bare.ready.push_back(figures.value(1).toDouble());
        bare.memory.push_back(figures.value(2).toDouble());
    }
    std::printf("runs: %d (medians; times from process start)\n", runs);
    std::printf("main window shown (ms):      ours %7.1f   bare %7.1f\n", median(ours.shown), median(bare.shown));
    std::printf("both editors ready (ms):     ours %7.1f   bare %7.1f   ratio %.2f (target 1.25)\n", median(ours.ready),
                median(bare.ready), median(ours.ready) / median(bare.ready));
    std::printf("peak memory (MB):            ours %7.1f   bare %7.1f\n", median(ours.memory), median(bare.memory));
    return 0;
}
