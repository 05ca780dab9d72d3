// Prints where the program's start-up time goes and what it costs against a bare Qt program that does the same
// work without our layer: process start to main window painted and to both editors ready, the start-up trace's
// steps, the peak memory (proportional set size) of the whole process tree, the web engine's own processes
// included, and the CPU time spent until ready.
//
// The program is the real one (app/lumivra beside this folder, or the programs named, each in turn: a build from
// before a change against one from after it), run with its start-up trace switched on. The bare program is this one
// started again: one window of the same size holding two QWebEngineViews in the places and pages of the editors
// (the style sheet editor's page hidden, as it starts), which load the very page files that the program wrote and,
// once loaded, run the scripts each editor ran on its page until it was ready (its set-up, the queued settings, the
// ready step), recorded once by a window made for that alone: the same editors in the same state, without the
// bridge, the handshake's round trips or the host's page building. A script that fails there ends the benchmark
// with the failure, so the bare side never does less than the program. Runs alternate, program then bare, so load
// from elsewhere on the machine falls on both alike. Each process is measured from its start to one second after
// both editors are ready, then ended.
//
// Usage: bench_startup [runs, 5] [program...]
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
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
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
#include <functional>
#include <map>
#include <memory>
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
    // What the bare program said when a script of an editor failed in it.
    QString failure;
};

// The page files a program wrote, copied into the folder given before the program ends: it removes its own page
// folders as it ends, and the bare program loads the copies. The run then names the copies.
void keepPageFiles(Run& run, const QString& folder) {
    for (auto page = run.pageFiles.begin(); page != run.pageFiles.end(); ++page) {
        const QString copy = QDir(folder).filePath(page.key() + QStringLiteral(".html"));
        QFile::remove(copy);
        page.value() = QFile::copy(page.value(), copy) ? copy : QString();
    }
}

// Starts the program, samples its tree's memory and reads its trace until one second after the ready step. With a
// folder to keep them in, the page files it wrote are copied there before it is ended.
Run measure(const QString& program, const QStringList& arguments, const QString& keepIn = QString()) {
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
            if (line.startsWith(QLatin1String("bare: "))) {
                run.failure += line + QLatin1Char('\n');
            }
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
    if (!keepIn.isEmpty()) {
        keepPageFiles(run, keepIn);
    }
    ::kill(pid_t(pid), SIGTERM);
    if (!child.waitForFinished(10000)) {
        child.kill();
        child.waitForFinished(5000);
    }
    readTrace();
    return run;
}

// The folders of the page files a run of the program wrote: the program leaves them behind by design, a benchmark
// need not.
void removePageFolders(const QStringList& pageFiles) {
    for (const QString& file : pageFiles) {
        QDir folder = QFileInfo(file).dir();
        if (folder.dirName().startsWith(QLatin1String("lumivra-"))) {
            folder.removeRecursively();
        }
    }
}

// ---- The scripts the editors run until ready, from a window made for that alone ----

bool writeScripts(const QString& path, const QStringList& scripts) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(QJsonArray::fromStringList(scripts)).toJson(QJsonDocument::Compact)) >= 0;
}

// Opens the main window until both editors are ready and writes, for each, the scripts it ran on its page until then.
int runScripts(int argc, char* argv[], const QString& folder) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    ZiziruduStartupTrace::KeepScripts(true);
    App app(argc, argv);
    Window_Main* window = Window_Main::instance();
    if (!waitFor(
            [window] { return window->ZiziruduEditor1->isReady() && window->ZiziruduSyntaxEditor_CSS->isReady(); })) {
        return 1;
    }
    const bool written =
        writeScripts(folder + QStringLiteral("/rich.json"),
                     ZiziruduStartupTrace::ScriptsSent(window->ZiziruduEditor1->objectName())) &&
        writeScripts(folder + QStringLiteral("/code.json"),
                     ZiziruduStartupTrace::ScriptsSent(window->ZiziruduSyntaxEditor_CSS->objectName()));
    removePageFolders({window->ZiziruduEditor1->PageFilePath(), window->ZiziruduSyntaxEditor_CSS->PageFilePath()});
    std::fflush(stdout);
    std::_Exit(written ? 0 : 1);
}

// ---- The bare program ----

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A view on its own page: the host callback answers nothing but keeps the failures the page reports. Once the page
// has loaded, the scripts the editor ran on its page until it was ready run one after the other from the host, as
// the editor sends them (the page's content policy refuses eval), each in a try block as the editor's wrapper puts
// it; then the title tells the host that the editor is set up, or which scripts failed.
QWebEngineView* bareView(QWidget* parent, const QRect& geometry, const QByteArray& scripts) {
    auto* view = new QWebEngineView(parent);
    view->setGeometry(geometry);
    auto* page = new QWebEnginePage(view);
    QWebEngineScript callback;
    // The editors' wrapper reports what a script threw to the host as "exception": kept here.
    callback.setSourceCode(QStringLiteral("window.bareFailures = [];"
                                          "window.executeInPelm = function(kind, packet) {"
                                          "  if (kind === 'event' && /^\\{\"name\" : \"exception\"/.test(packet)) {"
                                          "    bareFailures.push(packet);"
                                          "  }"
                                          "  return '';"
                                          "};"));
    callback.setInjectionPoint(QWebEngineScript::DocumentCreation);
    callback.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(callback);
    view->setPage(page);
    const QJsonArray list = QJsonDocument::fromJson(scripts).array();
    // As the editors do, whatever the load reports (a page whose content policy refuses something reports a failed
    // load); once.
    auto started = std::make_shared<bool>(false);
    QObject::connect(view, &QWebEngineView::loadFinished, view, [page, list, started] {
        if (*started) {
            return;
        }
        *started = true;
        if (list.isEmpty()) {
            page->runJavaScript(QStringLiteral("document.title = 'failed: no scripts';"));
            return;
        }
        for (qsizetype i = 0; i < list.size(); ++i) {
            page->runJavaScript(QStringLiteral("try {\n") + list.at(i).toString() +
                                QStringLiteral("\n} catch (e) { bareFailures.push('script %1: ' + "
                                               "String(e && e.stack || e)); }")
                                    .arg(i));
        }
        page->runJavaScript(
            QStringLiteral("document.title = bareFailures.length ? 'failed: ' + bareFailures.join(' | ') : 'set up';"));
    });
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
    ZiziruduStartupTrace::WatchFirstPaint(&window, QStringLiteral("Window_Main"));
    int setUp = 0;
    for (int i = 0; i < 2; ++i) {
        QWebEngineView* view = views[i];
        const QString name = names[i];
        QObject::connect(view, &QWebEngineView::loadFinished, &app,
                         [=] { step(name, QStringLiteral("load finished")); });
        QObject::connect(view, &QWebEngineView::titleChanged, &app, [=, &setUp](const QString& title) {
            // A script that fails would leave the bare side doing less than the program: it ends without getting
            // ready, and says why.
            if (title.startsWith(QLatin1String("failed: "))) {
                std::fprintf(stderr, "bare: %s: %s\n", qPrintable(name), qPrintable(title.mid(8)));
                std::fflush(stderr);
                std::_Exit(1);
            }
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
    QStringList programs;
    for (int i = 2; i < argc; ++i) {
        programs.append(QString::fromLocal8Bit(argv[i]));
    }
    if (programs.isEmpty()) {
        programs.append(QCoreApplication::applicationDirPath() + QStringLiteral("/../app/lumivra"));
    }
    QTemporaryDir scripts;
    QProcess helper;
    helper.start(self, {QStringLiteral("--scripts"), scripts.path()});
    if (!helper.waitForFinished(120000) || helper.exitCode() != 0) {
        std::fprintf(stderr, "the framework scripts could not be written\n");
        return 1;
    }

    // Each run starts every program, then the bare one on the page files the last program wrote (copies kept beside
    // the scripts, since the program removes its own as it ends).
    std::vector<std::vector<Run>> ours(size_t(programs.size()));
    std::vector<Run> bare;
    for (int i = 0; i < runs; ++i) {
        Run last;
        for (qsizetype p = 0; p < programs.size(); ++p) {
            Run run = measure(programs.at(p), {}, scripts.path());
            if (!run.ready || run.pageFiles.size() < 2 || run.pageFiles.values().contains(QString())) {
                std::fprintf(stderr, "%s did not get ready\n", qPrintable(programs.at(p)));
                return 1;
            }
            ours[size_t(p)].push_back(run);
            last = run;
        }
        Run baseline = measure(self, {QStringLiteral("--bare"), last.pageFiles.value(QStringLiteral("ZiziruduEditor1")),
                                      last.pageFiles.value(QStringLiteral("ZiziruduSyntaxEditor_CSS")),
                                      scripts.filePath(QStringLiteral("rich.json")),
                                      scripts.filePath(QStringLiteral("code.json"))});
        if (!baseline.ready) {
            std::fprintf(stderr, "the bare program did not get ready\n%s", qPrintable(baseline.failure));
            return 1;
        }
        bare.push_back(baseline);
        for (qsizetype p = 0; p < programs.size(); ++p) {
            const Run& run = ours[size_t(p)].back();
            std::fprintf(stderr, "run %d, program %lld: ready %.0f ms (bare %.0f), peak PSS %.1f MB (bare %.1f)\n",
                         i + 1, qlonglong(p + 1), run.steps.value(QLatin1String(ReadyStep)),
                         baseline.steps.value(QLatin1String(ReadyStep)), run.peakPss, baseline.peakPss);
        }
    }

    for (qsizetype p = 0; p < programs.size(); ++p) {
        printSteps(qPrintable(QStringLiteral("program %1, %2").arg(p + 1).arg(programs.at(p))), ours[size_t(p)]);
    }
    printSteps("bare program", bare);
    std::printf("runs: %d, each side; medians, and the median of the ratios of each run's pair\n", runs);
    const auto column = [](const std::vector<Run>& side, const std::function<double(const Run&)>& value) {
        std::vector<double> values;
        for (const Run& run : side) {
            values.push_back(value(run));
        }
        return values;
    };
    const auto ready = [](const Run& run) { return run.steps.value(QLatin1String(ReadyStep)); };
    const auto shown = [](const Run& run) { return run.steps.value(QStringLiteral("Window_Main: painted")); };
    const auto pss = [](const Run& run) { return run.peakPss; };
    const auto pairRatio = [&](const std::vector<Run>& side, const std::function<double(const Run&)>& value) {
        std::vector<double> ratios;
        for (size_t i = 0; i < side.size(); ++i) {
            ratios.push_back(value(side[i]) / value(bare[i]));
        }
        return median(ratios);
    };
    std::printf("bare: window painted %.1f ms, both editors ready %.1f ms, peak PSS %.1f MB, CPU until ready %.1f ms "
                "(main process %.1f)\n",
                median(column(bare, shown)), median(column(bare, ready)), median(column(bare, pss)),
                median(column(bare, [](const Run& run) { return run.cpuTree; })),
                median(column(bare, [](const Run& run) { return run.cpuMain; })));
    for (qsizetype p = 0; p < programs.size(); ++p) {
        const std::vector<Run>& side = ours[size_t(p)];
        std::printf("program %lld:\n", qlonglong(p + 1));
        std::printf("  main window painted (ms):    %7.1f\n", median(column(side, shown)));
        std::printf("  both editors ready (ms):     %7.1f   ratio %.2f, per run %.2f (target 1.15)\n",
                    median(column(side, ready)), median(column(side, ready)) / median(column(bare, ready)),
                    pairRatio(side, ready));
        std::printf("  peak PSS, process tree (MB): %7.1f   ratio %.2f, per run %.2f (target 1.15)\n",
                    median(column(side, pss)), median(column(side, pss)) / median(column(bare, pss)),
                    pairRatio(side, pss));
        std::printf("  CPU time until ready (ms):   %7.1f   (main process %.1f)\n",
                    median(column(side, [](const Run& run) { return run.cpuTree; })),
                    median(column(side, [](const Run& run) { return run.cpuMain; })));
        std::printf("  waiting in synchronous page queries until ready (ms): %.1f\n",
                    median(column(side, [](const Run& run) { return run.syncBlocked; })));
    }
    return 0;
}
