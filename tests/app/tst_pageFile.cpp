// Page files: decoding without corrupting characters, and writes that leave the old file whole on failure.
#include "PageFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class TestPageFile : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void readsAFileAndRefusesBinary();
    void writeAddsTheLineEndAsUtf8();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
};

void TestPageFile::decode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isText");
    const QString word = QString::fromUtf8("Grüße €");
    QTest::newRow("utf-8 without a mark") << word.toUtf8() << word << true;
    QTest::newRow("utf-8 with a mark") << QByteArray("\xEF\xBB\xBF") + word.toUtf8() << word << true;
    QByteArray utf16le("\xFF\xFE", 2);
    for (QChar c : word) {
        utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    }
    QTest::newRow("utf-16 LE with a mark holds NUL bytes and is text") << utf16le << word << true;
    QTest::newRow("windows-1252 when not utf-8")
        << QByteArray("Gr\xFC\xDF\x65 \x80 \x93q\x94") << QString::fromUtf8("Grüße € “q”") << true;
    QTest::newRow("declared windows-1252 wins over valid utf-8 bytes")
        << QByteArray("<meta charset=\"windows-1252\">\xC3\xA9")
        << QString::fromUtf8("<meta charset=\"windows-1252\">Ã©") << true;
    QTest::newRow("declared utf-8 in http-equiv")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\xC3\xA9")
        << QString::fromUtf8("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">é") << true;
    QTest::newRow("NUL bytes without a mark are not text") << QByteArray("ab\0cd", 5) << QString() << false;
    QTest::newRow("empty file is empty text") << QByteArray() << QString() << true;
}

void TestPageFile::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, isText);
    bool decodedAsText = false;
    const QString decoded = PageFile::Decode(bytes, &decodedAsText);
    QCOMPARE(decodedAsText, isText);
    QCOMPARE(decoded, text);
}

void TestPageFile::readsAFileAndRefusesBinary() {
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>caf\xE9</p>");
    file.close();
    PageFile::ReadResult read = PageFile::Read(page);
    QCOMPARE(read.status, PageFile::ReadResult::Status::Ok);
    QCOMPARE(read.text, QString::fromUtf8("<p>café</p>"));

    const QString binary = dir.filePath(QStringLiteral("picture.png"));
    QFile png(binary);
    QVERIFY(png.open(QIODevice::WriteOnly));
    png.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    png.close();
    QCOMPARE(PageFile::Read(binary).status, PageFile::ReadResult::Status::NotText);
    QCOMPARE(PageFile::Read(dir.filePath(QStringLiteral("missing.html"))).status,
             PageFile::ReadResult::Status::NotText);
}

void TestPageFile::writeAddsTheLineEndAsUtf8() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.html"));
    const PageFile::WriteResult written = PageFile::Write(path, QString::fromUtf8("<p>Ω</p>"), QStringLiteral("\n"));
    QVERIFY(written.ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("<p>\xCE\xA9</p>\n"));
}

void TestPageFile::failedWriteKeepsTheOldFile_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("read-only folder") << "readonly";
    QTest::newRow("folder that is a file") << "notdir";
}

void TestPageFile::failedWriteKeepsTheOldFile() {
    QFETCH(QString, where);
    QTemporaryDir dir;
    QString target;
    if (where == QLatin1String("readonly")) {
        if (geteuid() == 0) {
            QSKIP("root writes into read-only folders");
        }
        const QString folder = dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        target = folder + QStringLiteral("/page.html");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old page");
        old.close();
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        const QString plain = dir.filePath(QStringLiteral("plain"));
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old page");
        file.close();
        target = plain + QStringLiteral("/page.html");
    }
    const PageFile::WriteResult written = PageFile::Write(target, QStringLiteral("new"), QStringLiteral("\n"));
    QVERIFY(!written.ok);
    QVERIFY(written.errorNumber != 0);
    QVERIFY(!written.error.isEmpty());
    if (where == QLatin1String("readonly")) {
        QFile::setPermissions(QFileInfo(target).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old page"));
    } else {
        QFile old(QFileInfo(target).path());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old page"));
    }
}

QTEST_APPLESS_MAIN(TestPageFile)
#include "tst_pageFile.moc"
