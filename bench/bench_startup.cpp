// Prints where the program's start-up time goes and what it costs against a bare Qt program that does the same
// work without our layer: process start to main window shown and to both editors ready, the start-up trace's
// steps, and the peak memory (proportional set size) of the whole process tree, the web engine's own processes
// included.
//
// The program is the real one (app/lumivra beside this folder), run with its start-up trace switched on. The bare
// program is this one started again: one window of the same size holding two QWebEngineViews in the places and
// pages of the editors (the style sheet editor's page hidden, as it starts), which load the very page files that
// the program wrote and, on DOM ready, run the same framework scripts the editors send (read from a window made for
// that alone), then hide the loader; no bridge, no handshake, no settings round trips. Runs alternate, program then
// bare, so load from elsewhere on the machine falls on both alike. Each process is measured from its start to one
// second after both editors are ready, then ended.
//
// Usage: bench_startup [runs, 5]
#include "App.h"
#include "PreviewPage.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduStartupTrace.h"
#include "ZiziruduSyntaxEditor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "BenchSupport.h"

using Bench::median;
using Bench::waitFor;

namespace {

constexpr int SettleMs = 1000;
constexpr int SampleMs = 20;
const char* const ReadyStep = "Window_Main: editors ready";

// ---- Memory of a process tree ----

// The process and all its descendants, from the parent links in /proc.
std::vector<qint64> processTree(qint64 root) {
    std::multimap<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number) {
            continue;
        }
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        children.emplace(fields.value(1).toLongLong(), pid);
    }
    std::vector<qint64> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto it = first; it != last; ++it) {
            tree.push_back(it->second);
        }
    }
    return tree;
}

// CPU time (user and system) of a process in milliseconds.
double cpuMilliseconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // Fields 14 and 15 of the file.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Proportional set size of the process tree in megabytes: shared pages count once over their sharers.
double treePssMegabytes(qint64 root) {
    double kilobytes = 0;
    for (const qint64 pid : processTree(root)) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:")) {
                kilobytes += line.mid(4).trimmed().split(' ').value(0).toDouble();
                break;
            }
        }
    }
    return kilobytes / 1024.0;
}

// ---- One measured run of a child process ----

struct Run {
    bool ready = false;
    // Each trace step's time since the process started; a repeated step keeps its first time.
    QMap<QString, double> steps;
    QStringList order;
    double peakPss = 0;
    double syncBlocked = 0;
    // CPU time when both editors were ready: the program's own process, and the whole tree.
    double cpuMain = 0;
    double cpuTree = 0;
    QMap<QString, QString> pageFiles;
};

// Starts the program, samples its tree's memory and reads its trace until one second after the ready step.
Run measure(const QString& program, const QStringList& arguments) {
    Run run;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMIVRA_STARTUP_TRACE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    QByteArray pending;
    QElapsedTimer sinceReady;
    const auto readTrace = [&] {
        pending += child.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (!line.startsWith(QLatin1String("startup: "))) {
                continue;
            }
            // "startup: <ms> <who>: <step> (sync <ms>)"
            const QString rest = line.mid(9);
            const double at = rest.section(QLatin1Char(' '), 0, 0).toDouble();
            QString step = rest.section(QLatin1Char(' '), 1);
            const qsizetype syncAt = step.lastIndexOf(QLatin1String(" (sync "));
            const double blocked = step.mid(syncAt + 7).chopped(1).toDouble();
            step = step.left(syncAt);
            if (step.contains(QLatin1String(": file written "))) {
                const QString who = step.section(QLatin1Char(':'), 0, 0);
                run.pageFiles[who] = step.section(QLatin1String(": file written "), 1);
                step = who + QStringLiteral(": file written");
            }
            if (!run.steps.contains(step)) {
                run.steps.insert(step, at);
                run.order.append(step);
            }
            if (step == QLatin1String(ReadyStep) && !run.ready) {
                run.ready = true;
                run.cpuMain = cpuMilliseconds(child.processId());
                for (const qint64 pid : processTree(child.processId())) {
                    run.cpuTree += cpuMilliseconds(pid);
                }
                run.syncBlocked = blocked;
                sinceReady.start();
            }
        }
    };
    child.start(program, arguments);
    if (!child.waitForStarted()) {
        return run;
    }
    const qint64 pid = child.processId();
    QElapsedTimer overall;
    overall.start();
    while (child.state() == QProcess::Running) {
        child.waitForReadyRead(SampleMs);
        readTrace();
        run.peakPss = std::max(run.peakPss, treePssMegabytes(pid));
        if ((run.ready && sinceReady.elapsed() >= SettleMs) || overall.elapsed() > 120000) {
            break;
        }
    }
    ::kill(pid_t(pid), SIGTERM);
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    readTrace();
    return run;
}

// ---- The framework scripts, from a window made for that alone ----

struct RichAccess : ZiziruduEditor {
    static QString framework(ZiziruduEditor* editor) { return (editor->*&RichAccess::SetupJavascriptFramework)(); }
};
struct CodeAccess : ZiziruduSyntaxEditor {
    static QString framework(ZiziruduSyntaxEditor* editor) {
        return (editor->*&CodeAccess::SetupJavascriptFramework)();
    }
};

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Opens the main window and writes each editor's framework script, as the editor builds it once its page asks.
int runScripts(int argc, char* argv[], const QString& folder) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    Window_Main* window = Window_Main::instance();
    if (!waitFor(
            [window] { return window->ZiziruduEditor1->IsOpened() && window->ZiziruduSyntaxEditor_CSS->IsOpened(); })) {
        return 1;
    }
    const bool written =
        writeFile(folder + QStringLiteral("/rich.js"), RichAccess::framework(window->ZiziruduEditor1)) &&
        writeFile(folder + QStringLiteral("/code.js"), CodeAccess::framework(window->ZiziruduSyntaxEditor_CSS));
    std::fflush(stdout);
    std::_Exit(written ? 0 : 1);
}

// ---- The bare program ----

QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A view on its own page: the host callback answers nothing, and on DOM ready the framework script runs and the
// loader hides, then the title tells the host that the editor is set up.
QWebEngineView* bareView(QWidget* parent, const QRect& geometry, const QString& script) {
    auto* view = new QWebEngineView(parent);
    view->setGeometry(geometry);
    auto* page = new QWebEnginePage(view);
    QWebEngineScript callback;
    callback.setSourceCode(QStringLiteral("window.executeInPelm = function() { return ''; };"));
    callback.setInjectionPoint(QWebEngineScript::DocumentCreation);
    callback.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(callback);
    QWebEngineScript setUp;
    setUp.setSourceCode(QStringLiteral("try {\n") + script +
                        QStringLiteral("\n} catch (e) { console.error(e); }\n$('#loader').css('display','none');"
                                       "document.title = 'set up';"));
    setUp.setInjectionPoint(QWebEngineScript::DocumentReady);
    setUp.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(setUp);
    view->setPage(page);
    return view;
}

int runBare(int argc, char* argv[], const QStringList& files, const QStringList& scripts) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const auto step = [](const QString& who, const QString& what) { ZiziruduStartupTrace::Step(who, what); };
    QWidget window;
    window.resize(900, 616);
    // The editors' places: the body editor on the first page, the style sheet editor on the second.
    auto* pages = new QStackedWidget(&window);
    pages->setGeometry(0, 35, 900, 581);
    auto* first = new QWidget(pages);
    auto* second = new QWidget(pages);
    pages->addWidget(first);
    pages->addWidget(second);
    const QString names[] = {QStringLiteral("ZiziruduEditor1"), QStringLiteral("ZiziruduSyntaxEditor_CSS")};
    QWebEngineView* views[] = {bareView(first, QRect(-1, -1, 902, 579), readFile(scripts.value(0))),
                               bareView(second, QRect(328, 90, 551, 464), readFile(scripts.value(1)))};
    step(QStringLiteral("Window_Main"), QStringLiteral("created"));
    int setUp = 0;
    for (int i = 0; i < 2; ++i) {
        QWebEngineView* view = views[i];
        const QString name = names[i];
        QObject::connect(view, &QWebEngineView::loadFinished, &app,
                         [=] { step(name, QStringLiteral("load finished")); });
        QObject::connect(view, &QWebEngineView::titleChanged, &app, [=, &setUp](const QString& title) {
            if (title != QLatin1String("set up")) {
                return;
            }
            step(name, QStringLiteral("UIReady"));
            step(QStringLiteral("Window_Main"), name + QStringLiteral(" ready"));
            if (++setUp == 2) {
                step(QStringLiteral("Window_Main"), QStringLiteral("editors ready"));
            }
        });
        view->load(QUrl::fromLocalFile(files.value(i)));
        step(name, QStringLiteral("load started"));
    }
    window.show();
    step(QStringLiteral("Window_Main"), QStringLiteral("shown"));

    return QApplication::exec();
}

// ---- Report ----

void printSteps(const char* title, const std::vector<Run>& runs) {
    std::printf("%s (medians, ms since process start):\n", title);
    QStringList order;
    for (const Run& run : runs) {
        for (const QString& step : run.order) {
            if (!order.contains(step)) {
                order.append(step);
            }
        }
    }
    std::vector<std::pair<double, QString>> sorted;
    for (const QString& step : order) {
        std::vector<double> times;
        for (const Run& run : runs) {
            if (run.steps.contains(step)) {
                times.push_back(run.steps.value(step));
            }
        }
        sorted.emplace_back(median(times), step);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [time, step] : sorted) {
        if (!step.contains(QLatin1String("synchronous query"))) {
            std::printf("  %8.1f  %s\n", time, qPrintable(step));
        }
    }
}

double medianOf(const std::vector<Run>& runs, const char* step) {
    std::vector<double> values;
    for (const Run& run : runs) {
        values.push_back(run.steps.value(QString::fromLatin1(step), -1));
    }
    return median(values);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 2 && QByteArray(argv[1]) == "--scripts") {
        return runScripts(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (argc > 5 && QByteArray(argv[1]) == "--bare") {
        return runBare(argc, argv, {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])},
                       {QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5])});
    }
    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/lumivra");
    QTemporaryDir scripts;
    QProcess helper;
    helper.start(self, {QStringLiteral("--scripts"), scripts.path()});
    if (!helper.waitForFinished(120000) || helper.exitCode() != 0) {
        std::fprintf(stderr, "the framework scripts could not be written\n");
        return 1;
    }

    std::vector<Run> ours, bare;
    for (int i = 0; i < runs; ++i) {
        Run run = measure(program, {});
        if (!run.ready || run.pageFiles.size() < 2) {
            std::fprintf(stderr, "the program did not get ready\n");
            return 1;
        }
        ours.push_back(run);
        Run baseline =
            measure(self, {QStringLiteral("--bare"), run.pageFiles.value(QStringLiteral("ZiziruduEditor1")),
                           run.pageFiles.value(QStringLiteral("ZiziruduSyntaxEditor_CSS")),
                           scripts.filePath(QStringLiteral("rich.js")), scripts.filePath(QStringLiteral("code.js"))});
        if (!baseline.ready) {
            std::fprintf(stderr, "the bare program did not get ready\n");
            return 1;
        }
        bare.push_back(baseline);
        std::fprintf(stderr, "run %d: created %.0f / %.0f, ready %.0f / %.0f, peak PSS %.1f / %.1f MB\n", i + 1,
                     run.steps.value(QStringLiteral("Window_Main: created")),
                     baseline.steps.value(QStringLiteral("Window_Main: created")),
                     run.steps.value(QLatin1String(ReadyStep)), baseline.steps.value(QLatin1String(ReadyStep)),
                     run.peakPss, baseline.peakPss);
    }

    printSteps("program", ours);
    printSteps("bare program", bare);
    std::vector<double> oursPss, barePss, blocked, oursMain, bareMain, oursTree, bareTree;
    for (const Run& run : ours) {
        oursPss.push_back(run.peakPss);
        blocked.push_back(run.syncBlocked);
        oursMain.push_back(run.cpuMain);
        oursTree.push_back(run.cpuTree);
    }
    for (const Run& run : bare) {
        barePss.push_back(run.peakPss);
        bareMain.push_back(run.cpuMain);
        bareTree.push_back(run.cpuTree);
    }
    const double oursReady = medianOf(ours, ReadyStep);
    const double bareReady = medianOf(bare, ReadyStep);
    std::printf("runs: %d, each side (medians)\n", runs);
    std::printf("main window shown (ms):       ours %7.1f   bare %7.1f\n", medianOf(ours, "Window_Main: shown"),
                medianOf(bare, "Window_Main: shown"));
    std::printf("both editors ready (ms):      ours %7.1f   bare %7.1f   ratio %.2f (target 1.15)\n", oursReady,
                bareReady, oursReady / bareReady);
    std::printf("peak PSS, process tree (MB):  ours %7.1f   bare %7.1f   ratio %.2f (target 1.15)\n", median(oursPss),
                median(barePss), median(oursPss) / median(barePss));
    std::printf("CPU time until ready (ms):    ours %7.1f   bare %7.1f   (main process: ours %.1f, bare %.1f)\n",
                median(oursTree), median(bareTree), median(oursMain), median(bareMain));
    std::printf("waiting in synchronous page queries until ready (ms): %.1f\n", median(blocked));
    return 0;
}
