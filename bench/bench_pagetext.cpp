// Prints the cost of page assembly, saving, opening and splitting for pages of 10 KB, 1 MB and 10 MB (medians),
// first as string and file work alone, then with the editors' round trips of the real main window.
#include "App.h"
#include "PageFile.h"
#include "PageText.h"
#include "PreviewPage.h"
#include "Window_Main.h"
#include "ZiziruduEditor.h"
#include "ZiziruduSyntaxEditor.h"
#include "kqToggle.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"

using Bench::median;
using Bench::timeMs;
using Bench::waitFor;

namespace {

// Repeats the paragraph until the string reaches at least the given length in QString characters,
// overshooting by less than one paragraph; the reserve covers that overshoot so the string never
// grows twice. The paragraph is ASCII, so characters and UTF-8 bytes match.
QString bodyOf(qsizetype bytes) {
    const QString paragraph = QStringLiteral("<p>Lorem ipsum dolor sit amet, <b>consectetur</b> adipiscing elit.</p>");
    QString body;
    body.reserve(bytes + paragraph.size());
    while (body.size() < bytes) {
        body += paragraph;
    }
    return body;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    PreviewPage::RegisterScheme();
    App app(argc, argv);
    // A zero, negative or non-numeric first argument still gives one round, since atoi returns 0
    // on text.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // Every round overwrites the same page.html, and the folder is removed when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString css = QStringLiteral("body { color: #333; }\n");

    std::printf("string and file work (ms, median of %d)\n", rounds);
    std::printf("%10s %10s %10s %10s %10s\n", "size", "assemble", "save", "open", "divide");
    const qsizetype sizes[] = {10 * 1024, 1024 * 1024, 10 * 1024 * 1024};
    for (qsizetype size : sizes) {
        const QString body = bodyOf(size);
        std::vector<double> assemble, save, open, divide;
        for (int i = 0; i < rounds; ++i) {
            QString page;
            // Capturing by reference leaves the assembled page for the save step and the read
            // result for the divide step, so each step works on the previous one's output.
            assemble.push_back(timeMs([&] { page = PageText::Assemble(QStringLiteral("Title"), css, body); }));
            save.push_back(timeMs([&] { PageFile::Write(path, page); }));
            PageFile::ReadResult read;
            open.push_back(timeMs([&] { read = PageFile::Read(path); }));
            divide.push_back(timeMs([&] { PageText::Divide(read.text); }));
        }
        // Sizes print in whole KB: 10240 bytes as 10, 1048576 as 1024, 10485760 as 10240.
        std::printf("%8lld KB %10.2f %10.2f %10.2f %10.2f\n", static_cast<long long>(size / 1024), median(assemble),
                    median(save), median(open), median(divide));
    }

    Window_Main window;
    window.show();
    QElapsedTimer wait;
    wait.start();
    // Polls every 20 ms and stops after 60 s whether or not both editors are ready.
    while (!(window.ZiziruduEditor1->isReady() && window.ZiziruduSyntaxEditor_CSS->isReady()) &&
           wait.elapsed() < 60000) {
        QTest::qWait(20);
    }
    window.kqToggle1->setValue(true);
    std::printf("\nwith the editors (ms, median of %d): DivideHTML into the editors, BuildHTML from them\n", rounds);
    std::printf("%10s %12s %12s\n", "size", "divide+set", "build+read");
    for (qsizetype size : sizes) {
        // The page is assembled once per size, outside the timers, so only the editor work is
        // timed.
        const QString page = PageText::Assemble(QStringLiteral("Title"), css, bodyOf(size));
        std::vector<double> divide, build;
        for (int i = 0; i < rounds; ++i) {
            divide.push_back(timeMs([&] {
                window.DivideHTML(page);
                window.ZiziruduEditor1->HTMLFromPage(); // until the page holds it
            }));
            // Runs right after the divide of the same round, so it builds from the contents just
            // set.
            build.push_back(timeMs([&] { window.BuildHTMLFromPages(); }));
        }
        std::printf("%8lld KB %12.1f %12.1f\n", static_cast<long long>(size / 1024), median(divide), median(build));
    }
    return 0;
}
