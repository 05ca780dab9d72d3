// Page files: decoding without corrupting characters, reading only regular files, and writes that leave the old
// file whole on failure, refusing where it could not be kept whole.
#include "FileSizeLimit.h"
#include "PageFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class TestPageFile : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void readsAFileAndRefusesBinary();
    void writesTheTextAsUtf8AsItIs();
    void writeOverAnyNameTheFileSystemTakes_data();
    void writeOverAnyNameTheFileSystemTakes();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void writeWhereNoTemporaryFileCanBeMade_data();
    void writeWhereNoTemporaryFileCanBeMade();
    void writeThatFailsHalfWayKeepsTheOldFile_data();
    void writeThatFailsHalfWayKeepsTheOldFile();
    void saveFailureMessage_data();
    void saveFailureMessage();
};

namespace {

// Runs the work on a thread of its own that has given up the rights to pass over file permissions, so a folder's
// mode binds it even when the tests run as root. Capabilities belong to each thread: the rest of the program keeps
// them. Gives false when the thread could not give them up.
bool withoutPermissionOverride(const std::function<void()>& work) {
    bool dropped = false;
    std::thread worker([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0) {
            return;
        }
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            const quint32 bit = 1u << (capability % 32);
            data[capability / 32].effective &= ~bit;
            data[capability / 32].permitted &= ~bit;
        }
        if (::syscall(SYS_capset, &header, data) != 0) {
            return;
        }
        dropped = true;
        work();
    });
    worker.join();
    return dropped;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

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
    // A declared UTF-16 or UTF-32 is read as UTF-8, as browsers do; a byte-order mark still decides.
    const QByteArray body = QByteArray(">") + word.toUtf8();
    for (const char* charset : {"utf-16", "UTF-16LE", "utf-16be", "utf-32", "UTF-32BE", "unicode", "ucs-2"}) {
        const QByteArray meta = QByteArray("<meta charset=\"") + charset + '"';
        QTest::newRow(QByteArray("declared ") + charset + " without a mark: utf-8")
            << meta + body << QString::fromLatin1(meta) + ">" + word << true;
        QTest::newRow(QByteArray("declared ") + charset + " with a utf-8 mark: utf-8")
            << QByteArray("\xEF\xBB\xBF") + meta + body << QString::fromLatin1(meta) + ">" + word << true;
    }
    const QByteArray httpEquiv("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">");
    QTest::newRow("declared utf-16 in http-equiv: utf-8")
        << httpEquiv + word.toUtf8() << QString::fromLatin1(httpEquiv) + word << true;
    QTest::newRow("declared utf-16 over bytes that are not utf-8: windows-1252, as for a declared utf-8")
        << QByteArray("<meta charset=utf-16>Gr\xFC\xDF\x65") << QString::fromUtf8("<meta charset=utf-16>Grüße") << true;
    const QString declaredPage = QStringLiteral("<meta charset=\"utf-16\">") + word;
    QByteArray declaredLE("\xFF\xFE", 2);
    QByteArray declaredBE("\xFE\xFF", 2);
    for (QChar c : declaredPage) {
        declaredLE.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        declaredBE.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16 LE with its mark and its declaration") << declaredLE << declaredPage << true;
    QTest::newRow("utf-16 BE with its mark and its declaration") << declaredBE << declaredPage << true;
    QTest::newRow("utf-16 declared, NUL bytes, no mark: not text") << declaredLE.sliced(2) << QString() << false;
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

void TestPageFile::writesTheTextAsUtf8AsItIs() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.html"));
    const PageFile::WriteResult written = PageFile::Write(path, QString::fromUtf8("<p>Ω</p>\n"));
    QVERIFY(written.ok);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("<p>\xCE\xA9</p>\n"));
}

void TestPageFile::writeOverAnyNameTheFileSystemTakes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("existing");
    const auto named = [](const QString& stem, int bytes) {
        QString name = stem + QStringLiteral(".html");
        while (name.toUtf8().size() < bytes) {
            name.prepend(QLatin1Char('p'));
        }
        return name;
    };
    QTest::newRow("250 bytes, over an old file") << named(QStringLiteral("page"), 250) << true;
    QTest::newRow("255 bytes, over an old file") << named(QStringLiteral("page"), 255) << true;
    QTest::newRow("255 bytes, a new file") << named(QStringLiteral("page"), 255) << false;
    QTest::newRow("255 bytes of two-byte letters, over an old file") << named(QString(124, QChar(0x00E9)), 255) << true;
    QTest::newRow("short name, over an old file") << QStringLiteral("a") << true;
}

void TestPageFile::writeOverAnyNameTheFileSystemTakes() {
    QFETCH(QString, name);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QCOMPARE(QFileInfo(path).fileName().toUtf8().size(), name.toUtf8().size());
    if (existing) {
        writeFile(path, "old page");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    const PageFile::WriteResult written = PageFile::Write(path, QStringLiteral("new\n"));
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readFile(path), QByteArray("new\n"));
    // The old file's permissions stay with the page.
    if (existing) {
        const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                        QFile::ExeOther;
        QCOMPARE(QFile::permissions(path) & mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    // Nothing is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
}

void TestPageFile::onlyRegularFilesAreRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("errorNumber");
    const int ok = int(PageFile::ReadResult::Status::Ok);
    const int notText = int(PageFile::ReadResult::Status::NotText);
    const int unreadable = int(PageFile::ReadResult::Status::Unreadable);
    QTest::newRow("regular file") << "regular" << ok << 0;
    QTest::newRow("link to a regular file") << "link to regular" << ok << 0;
    QTest::newRow("FIFO without a writer") << "fifo" << notText << 0;
    QTest::newRow("link to a FIFO") << "link to fifo" << notText << 0;
    QTest::newRow("folder") << "folder" << notText << 0;
    QTest::newRow("character device") << "device" << notText << 0;
    QTest::newRow("missing file") << "missing" << notText << 0;
    QTest::newRow("file the user may not read: unreadable, with the reason") << "unreadable" << unreadable << EACCES;
    QTest::newRow("file in a folder the user may not enter: unreadable, with the reason")
        << "closed folder" << unreadable << EACCES;
}

void TestPageFile::onlyRegularFilesAreRead() {
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(int, errorNumber);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString regular = dir.filePath(QStringLiteral("page.html"));
    writeFile(regular, "<p>page</p>");
    // Opening a FIFO for reading waits for a writer that never comes: a regression hangs here.
    const QString fifo = dir.filePath(QStringLiteral("fifo.html"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.html"));
    QVERIFY(QDir().mkpath(folder));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(closed));
    writeFile(closed + QStringLiteral("/page.html"), "<p>page</p>");
    QVERIFY(QFile::setPermissions(closed, QFile::Permissions()));

    QString path = dir.filePath(QStringLiteral("missing.html"));
    if (kind == QLatin1String("regular")) {
        path = regular;
    } else if (kind == QLatin1String("fifo")) {
        path = fifo;
    } else if (kind == QLatin1String("folder")) {
        path = folder;
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    } else if (kind == QLatin1String("unreadable")) {
        path = regular;
        QVERIFY(QFile::setPermissions(regular, QFile::WriteOwner));
    } else if (kind == QLatin1String("closed folder")) {
        path = closed + QStringLiteral("/page.html");
    } else if (kind.startsWith(QLatin1String("link to "))) {
        path = dir.filePath(QStringLiteral("link.html"));
        QVERIFY(QFile::link(kind.endsWith(QLatin1String("fifo")) ? fifo : regular, path));
    }
    PageFile::ReadResult read;
    QVERIFY(withoutPermissionOverride([&] { read = PageFile::Read(path); }));
    QVERIFY(QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(int(read.status), status);
    QCOMPARE(read.text, status == int(PageFile::ReadResult::Status::Ok) ? QStringLiteral("<p>page</p>") : QString());
    QCOMPARE(read.errorNumber, errorNumber);
    QCOMPARE(read.error, errorNumber != 0 ? QString::fromLocal8Bit(std::strerror(errorNumber)) : QString());
}

void TestPageFile::writeWhereNoTemporaryFileCanBeMade_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QByteArray>("contentAfter");
    QTest::addColumn<bool>("folderBlamed");
    QTest::newRow("writable file in a read-only folder: refused, kept")
        << "locked/page.html" << true << false << EACCES << QByteArray("old page") << true;
    QTest::newRow("read-only file in a read-only folder: kept")
        << "locked/page.html" << false << false << EACCES << QByteArray("old page") << false;
    QTest::newRow("new file in a read-only folder: not made")
        << "locked/new.html" << true << false << EACCES << QByteArray("(missing)") << false;
    QTest::newRow("writable file in a writable folder: replaced")
        << "open/page.html" << true << true << 0 << QByteArray("new\n") << false;
    QTest::newRow("read-only file in a writable folder: kept")
        << "open/page.html" << false << false << EACCES << QByteArray("old page") << false;
    QTest::newRow("folder chosen as the file: the system's number")
        << "open" << true << false << EISDIR << QByteArray("(missing)") << false;
    QTest::newRow("folder that is a file: the system's number")
        << "open/page.html/inner.html" << true << false << ENOTDIR << QByteArray("(missing)") << false;
}

void TestPageFile::writeWhereNoTemporaryFileCanBeMade() {
    QFETCH(QString, target);
    QFETCH(bool, fileWritable);
    QFETCH(bool, saved);
    QFETCH(int, errorNumber);
    QFETCH(QByteArray, contentAfter);
    QFETCH(bool, folderBlamed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QFile::Permissions readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
    const QFile::Permissions writableFolder = readOnlyFolder | QFile::WriteOwner;
    for (const QString& name : {QStringLiteral("locked"), QStringLiteral("open")}) {
        QVERIFY(QDir(dir.path()).mkdir(name));
        const QString page = dir.filePath(name + QStringLiteral("/page.html"));
        writeFile(page, "old page");
        QVERIFY(
            QFile::setPermissions(page, QFile::ReadOwner | (fileWritable ? QFile::WriteOwner : QFile::Permissions())));
    }
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), readOnlyFolder));
    const QString path = dir.filePath(target);

    PageFile::WriteResult written;
    QVERIFY(withoutPermissionOverride([&] { written = PageFile::Write(path, QStringLiteral("new\n")); }));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("locked")), writableFolder));

    QCOMPARE(written.ok, saved);
    QCOMPARE(written.errorNumber, errorNumber);
    const QString systemText = saved ? QString() : QString::fromLocal8Bit(std::strerror(errorNumber));
    if (folderBlamed) {
        // The file could be written, so the message says why it was not.
        QVERIFY2(written.error.startsWith(systemText + QStringLiteral(" (the folder does not allow")),
                 qPrintable(written.error));
    } else {
        QCOMPARE(written.error, systemText);
    }
    QCOMPARE(readFile(path), contentAfter);
    // Nothing is left beside the target.
    QStringList left = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("page.html"));
    QCOMPARE(left, QStringList());
}

void TestPageFile::writeThatFailsHalfWayKeepsTheOldFile_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<int>("errorNumber");
    // The write fails in a writable folder; a folder that refuses new files refuses before anything is written,
    // where writing over the old file in place would have cut it short.
    QTest::newRow("large page, writable folder") << "open" << 256 * 1024 << 64 * 1024 << EFBIG;
    QTest::newRow("large page, folder that refuses new files") << "locked" << 256 * 1024 << 64 * 1024 << EACCES;
    // A page smaller than a write buffer fails only when the buffer is written out, as on a full disk.
    QTest::newRow("small page failing when written out, writable folder") << "open" << 6000 << 2048 << EFBIG;
    QTest::newRow("small page, folder that refuses new files") << "locked" << 6000 << 2048 << EACCES;
}

// A write that really fails after its file was opened: the process may not make any file larger than the limit
// (which binds root as well), so writing a larger page stops with EFBIG part of the way in.
void TestPageFile::writeThatFailsHalfWayKeepsTheOldFile() {
    QFETCH(QString, folder);
    QFETCH(int, pageSize);
    QFETCH(int, sizeLimit);
    QFETCH(int, errorNumber);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(folder));
    const QString path = dir.filePath(folder + QStringLiteral("/page.html"));
    QByteArray old;
    for (int line = 0; old.size() < 20000; ++line) {
        old += "<p>old line " + QByteArray::number(line) + "</p>\n";
    }
    writeFile(path, old);
    const QFile::Permissions folderMode = QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner;
    if (folder == QLatin1String("locked")) {
        QVERIFY(QFile::setPermissions(dir.filePath(folder), folderMode & ~QFile::WriteOwner));
    }
    const QString page = QString(pageSize, QLatin1Char('n'));

    PageFile::WriteResult written;
    bool ran = false;
    {
        const FileSizeLimit limit(rlim_t(sizeLimit), FileSizeLimit::Signal::Ignored);
        if (!limit.isSet()) {
            QSKIP("The file size limit is already below what the test sets.");
        }
        ran = withoutPermissionOverride([&] { written = PageFile::Write(path, page); });
    }
    QVERIFY(QFile::setPermissions(dir.filePath(folder), folderMode));
    QVERIFY(ran);

    QVERIFY(!written.ok);
    QCOMPARE(written.errorNumber, errorNumber);
    QVERIFY2(written.error.startsWith(QString::fromLocal8Bit(std::strerror(errorNumber))), qPrintable(written.error));
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden), QStringList{"page.html"});
}

void TestPageFile::saveFailureMessage_data() {
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("cause");
    QTest::newRow("system error") << EISDIR << "Is a directory"
                                  << "Error (21) Is a directory";
    QTest::newRow("negative number") << -3 << "odd"
                                     << "Error (-3) odd";
    QTest::newRow("no system error: no number") << 0 << "Could not write"
                                                << "Error: Could not write";
}

void TestPageFile::saveFailureMessage() {
    QFETCH(int, errorNumber);
    QFETCH(QString, error);
    QFETCH(QString, cause);
    QCOMPARE(PageFile::SaveFailureMessage(errorNumber, error, QStringLiteral("\r\n")),
             QStringLiteral("There was a problem saving your file.  It may be locked or you do not have permission "
                            "to save here.\r\n") +
                 cause);
}

QTEST_APPLESS_MAIN(TestPageFile)
#include "tst_pageFile.moc"
