#pragma once

#include <QApplication>
#include <QTest>

// QTEST_MAIN for tests that use Qt WebEngine: it wants shared GL contexts set before the application exists. (Every
// test program already runs in a temporary folder of its own: TestTemporaryFolder.cpp.)
#define LUMIVRA_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[]) {                                                                                 \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
