// Page files: decoding as a browser finds the character set, without corrupting characters, reading only regular
// files, and writes that leave the old file whole on failure, refusing where it could not be kept whole.
#include "FileIdentity.h"
#include "FileSizeLimit.h"
#include "OpenWatch.h"
#include "PageBytes.h"
#include "PageFile.h"
#include "PipeReleaser.h"
#include "SyncWatch.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <dirent.h>
#include <grp.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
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
    void aSavedFileKeepsWhoMayUseIt_data();
    void aSavedFileKeepsWhoMayUseIt();
    void aSavedFileKeepsItsInodeFlags_data();
    void aSavedFileKeepsItsInodeFlags();
    void aFileSystemWithoutInodeFlagsTakesTheSave_data();
    void aFileSystemWithoutInodeFlagsTakesTheSave();
    void aFolderOfALongPathGivesItsDefaultAccessList_data();
    void aFolderOfALongPathGivesItsDefaultAccessList();
    void aLinkIsWrittenThrough_data();
    void aLinkIsWrittenThrough();
    void aLinkInAFolderOthersMayWriteIsFollowedOnlyWhenTrusted_data();
    void aLinkInAFolderOthersMayWriteIsFollowedOnlyWhenTrusted();
    void filesMadeArePrivateUntilTheyHaveTheirMode_data();
    void filesMadeArePrivateUntilTheyHaveTheirMode();
    void anotherUsersMovesBetweenTheChecksAndTheWrite_data();
    void anotherUsersMovesBetweenTheChecksAndTheWrite();
    void onlyARegularFileIsWritten_data();
    void onlyARegularFileIsWritten();
    void writeInPlaceThatFailsKeepsTheOldText_data();
    void writeInPlaceThatFailsKeepsTheOldText();
    void theTextIsOnTheDiskBeforeAndAfterItTakesTheName_data();
    void theTextIsOnTheDiskBeforeAndAfterItTakesTheName();
    void saveFailureMessage_data();
    void saveFailureMessage();
};

namespace {

constexpr std::initializer_list<int> PermissionOverride = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// Runs the work on a thread of its own that has given up the rights to pass over file permissions (or the ones
// named), so a folder's mode binds it even when the tests run as root. Capabilities belong to each thread: the rest
// of the program keeps them. Gives false when the thread could not give them up.
bool withoutPermissionOverride(const std::function<void()>& work,
                               std::initializer_list<int> capabilities = PermissionOverride) {
    bool dropped = false;
    std::thread worker([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0) {
            return;
        }
        for (const int capability : capabilities) {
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

// Runs the work in a copy of this process, forked from it, and gives back what the work gave: nothing where the
// work gave nothing or the copy did not end by itself. The copy ends without the program's own ending, which
// would remove the test's temporary folder, and leaves the test's results to this process.
std::optional<QByteArray> inForkedCopy(const std::function<std::optional<QByteArray>()>& work) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const pid_t copy = ::fork();
    if (copy == 0) {
        ::close(ends[0]);
        const std::optional<QByteArray> given = work();
        const bool sent = given && ::write(ends[1], given->constData(), size_t(given->size())) == given->size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray given;
    char buffer[4096];
    for (ssize_t got = 0; copy > 0 && (got = ::read(ends[0], buffer, sizeof(buffer))) != 0;) {
        if (got > 0) {
            given.append(buffer, got);
        } else if (errno != EINTR) {
            break;
        }
    }
    ::close(ends[0]);
    int status = 0;
    if (copy < 0 || ::waitpid(copy, &status, 0) != copy || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return given;
}

// Runs the save in a forked copy of this process that has become the given user, with the given group alone and
// no capabilities (given up for good, as the system takes them from a process that leaves root), as a program of
// that user's saves. Gives nothing where the copy could not become that user. Takes root.
std::optional<PageFile::WriteResult> asUser(uid_t user, gid_t group,
                                            const std::function<PageFile::WriteResult()>& save) {
    const std::optional<QByteArray> answer = inForkedCopy([&]() -> std::optional<QByteArray> {
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0 || ::geteuid() != user) {
            return std::nullopt;
        }
        const PageFile::WriteResult written = save();
        return QByteArray::number(written.ok) + '\n' + QByteArray::number(written.errorNumber) + '\n' +
               written.error.toUtf8();
    });
    if (!answer) {
        return std::nullopt;
    }
    const QList<QByteArray> parts = answer->split('\n');
    PageFile::WriteResult written;
    written.ok = parts.value(0) == "1";
    written.errorNumber = parts.value(1).toInt();
    written.error =
        QString::fromUtf8(answer->sliced(qMin(answer->size(), parts.value(0).size() + parts.value(1).size() + 2)));
    return written;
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

// The process's umask while it lives; the one before comes back after.
class Umask {
public:
    explicit Umask(mode_t mask) : mPrevious(::umask(mask)) {}
    ~Umask() { ::umask(mPrevious); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t mPrevious;
};

// An old page of 20,000 bytes of lines, which a failed write must leave as it was.
QByteArray oldPage() {
    QByteArray old;
    for (int line = 0; old.size() < 20000; ++line) {
        old += "<p>old line " + QByteArray::number(line) + "</p>\n";
    }
    old.truncate(20000);
    return old;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
}

ino_t inode(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Sets the file's inode flags as chattr does; false with errno set where the file system keeps none of them.
bool setFlags(const QString& path, int flags) {
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    const bool set = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    const int systemError = errno;
    ::close(descriptor);
    errno = systemError;
    return set;
}

// Removes the file or the folder with all it holds, one folder at a time from the one held open, however long the
// paths inside are.
void removeAt(int folder, const QByteArray& name) {
    if (::unlinkat(folder, name.constData(), 0) == 0 || errno != EISDIR) {
        return;
    }
    const int inside = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (DIR* listing = inside >= 0 ? ::fdopendir(inside) : nullptr) {
        QByteArrayList names;
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray child(entry->d_name);
            if (child != "." && child != "..") {
                names << child;
            }
        }
        for (const QByteArray& child : std::as_const(names)) {
            removeAt(::dirfd(listing), child);
        }
        ::closedir(listing);
    }
    ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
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
    // A UTF-32 mark is read as files were read before, where a browser would take its first bytes for UTF-16's.
    QByteArray utf32le("\xFF\xFE\0\0", 4);
    QByteArray utf32be("\0\0\xFE\xFF", 4);
    for (QChar c : word) {
        utf32le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8)).append(2, '\0');
        utf32be.append(2, '\0').append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-32 LE with a mark: utf-32") << utf32le << word << true;
    QTest::newRow("utf-32 BE with a mark: utf-32") << utf32be << word << true;
    QTest::newRow("windows-1252 when not utf-8")
        << QByteArray("Gr\xFC\xDF\x65 \x80 \x93q\x94") << QString::fromUtf8("Grüße € “q”") << true;
    QTest::newRow("declared windows-1252 wins over valid utf-8 bytes")
        << QByteArray("<meta charset=\"windows-1252\">\xC3\xA9")
        << QString::fromUtf8("<meta charset=\"windows-1252\">Ã©") << true;
    QTest::newRow("declared utf-8 in http-equiv")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\xC3\xA9")
        << QString::fromUtf8("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">é") << true;
    QTest::newRow("declared utf-8 over bytes that are not utf-8: windows-1252")
        << QByteArray("<meta charset=utf-8>Gr\xFC\xDF\x65") << QString::fromUtf8("<meta charset=utf-8>Grüße") << true;
    // A declared UTF-16 is read as UTF-8, as browsers do; a declared UTF-32 is no label of theirs and declares
    // nothing, so UTF-8 bytes read as UTF-8 too. A byte-order mark still decides.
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
    // The first bytes of an XML declaration in UTF-16 are the one declaration of UTF-16 without a mark.
    const QString xml = QStringLiteral("<?xml version=\"1.0\"?>") + word;
    QByteArray xmlLE;
    QByteArray xmlBE;
    for (QChar c : xml) {
        xmlLE.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        xmlBE.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("an XML declaration in utf-16 LE without a mark: utf-16") << xmlLE << xml << true;
    QTest::newRow("an XML declaration in utf-16 BE without a mark: utf-16") << xmlBE << xml << true;
    QTest::newRow("NUL bytes without a mark are not text") << QByteArray("ab\0cd", 5) << QString() << false;
    QTest::newRow("empty file is empty text") << QByteArray() << QString() << true;

    // The declaration is found as a browser's pre-scan finds it: in a <meta>'s own attributes, not in a comment or
    // another tag's attribute, in the first 1024 bytes.
    const QString hello = QString::fromUtf8("Привет");
    const QByteArray koi8("\xF0\xD2\xC9\xD7\xC5\xD4"); // the word in KOI8-R
    const QString koi8AsWindows1252 = QString::fromUtf8("ðÒÉ×ÅÔ");
    const auto page = [](const char* head, const QString& rest) { return QString::fromLatin1(head) + rest; };
    for (const char* head : {"<meta charset=\"koi8-r\"><p>", "<META/CharSet = \" KOI8-R \"><p>",
                             "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">",
                             "<meta content='text/html;charset=\"KOI8-R\"' http-equiv=content-type>",
                             "<meta charset=koi8-r charset=utf-8>", "<meta charset=utf-7><meta charset=koi8-r>",
                             "<meta name=\"x\" charset=\"cskoi8r\">", "<img alt='>'><meta charset=koi8-r>",
                             "<!--><meta charset=koi8-r>", "<!-- x --><meta charset=koi8-r>"}) {
        QTest::newRow(QByteArray("declared koi8-r: ") + head) << head + koi8 << page(head, hello) << true;
    }
    for (const char* head :
         {"<p><img alt=\"<meta charset=koi8-r>\" src=\"a.png\"></p>", "<!-- <meta charset=\"koi8-r\"> -->",
          "<!-- never closed <meta charset=koi8-r>", "<p title=<meta charset=koi8-r>",
          "</p class=\"<meta charset=koi8-r>\">", "<?php <meta charset=koi8-r> ?>",
          "<meta content=\"text/html; charset=koi8-r\">",
          "<meta http-equiv=\"refresh\" content=\"text/html; charset=koi8-r\">", "<meta charset=koi8-r"}) {
        QTest::newRow(QByteArray("no declaration: ") + head + " over utf-8")
            << head + hello.toUtf8() << page(head, hello) << true;
        QTest::newRow(QByteArray("no declaration: ") + head + " over other bytes")
            << head + koi8 << page(head, koi8AsWindows1252) << true;
    }
    const QByteArray padding(1024 - 21, ' ');
    QTest::newRow("a declaration ending at the 1024th byte counts")
        << padding + "<meta charset=koi8-r>" + koi8 << QString::fromLatin1(padding) + "<meta charset=koi8-r>" + hello
        << true;
    QTest::newRow("a declaration ending past the 1024th byte does not")
        << padding + " <meta charset=koi8-r>" + koi8
        << QString::fromLatin1(padding) + " <meta charset=koi8-r>" + koi8AsWindows1252 << true;
    // A label browsers do not know declares nothing: UTF-7 would turn text into markup.
    QTest::newRow("declared utf-7: its text stays text")
        << QByteArray("<meta charset=\"utf-7\"><p>a+ADw-b+AD4-c</p>")
        << QStringLiteral("<meta charset=\"utf-7\"><p>a+ADw-b+AD4-c</p>") << true;
    QTest::newRow("declared utf-7: a title stays whole")
        << QByteArray("<meta charset=\"utf-7\"><title>x+ADw-/title+AD4-y</title>")
        << QStringLiteral("<meta charset=\"utf-7\"><title>x+ADw-/title+AD4-y</title>") << true;
    // ISO-8859-1, ASCII and Latin-1 name windows-1252, whose bytes 0x80 to 0x9F are quotes and signs where
    // ISO-8859-1's are control characters; their declaration wins over bytes that are valid UTF-8 too.
    for (const char* label : {"iso-8859-1", "latin1", "ascii", "us-ascii", "ISO_8859-1:1987", "x-user-defined"}) {
        const QByteArray meta = QByteArray("<meta charset=") + label + ">";
        QTest::newRow(QByteArray("declared ") + label + ": windows-1252's quotes and euro sign")
            << meta + "\x93quoted\x94 \x80" << QString::fromLatin1(meta) + QString::fromUtf8("“quoted” €") << true;
        QTest::newRow(QByteArray("declared ") + label + ": windows-1252 over valid utf-8")
            << meta + "caf\xC3\xA9" << QString::fromLatin1(meta) + QString::fromUtf8("cafÃ©") << true;
    }
    QTest::newRow("declared shift_jis") << QByteArray("<meta charset=shift_jis>\x82\xA0\x8A\xBF")
                                        << QString::fromUtf8("<meta charset=shift_jis>あ漢") << true;
    // The encodings of the labels are the standard's, where they are supersets of the ones of the same names.
    QTest::newRow("declared gb2312: gbk, with its euro sign")
        << QByteArray("<meta charset=gb2312>\x80\xD6\xD0\xCE\xC4") << QString::fromUtf8("<meta charset=gb2312>€中文")
        << true;
    QTest::newRow("declared euc-kr: windows-949, with its further syllables")
        << QByteArray("<meta charset=euc-kr>\x81\x41\xC7\xD1") << QString::fromUtf8("<meta charset=euc-kr>갂한")
        << true;
    QTest::newRow("declared big5: with the characters of Hong Kong's")
        << QByteArray("<meta charset=big5>\xA4\xA4\xA4\xE5\xF9\xFE")
        << QString::fromUtf8("<meta charset=big5>中文\uFFED") << true;
    QTest::newRow("declared shift_jis over bytes it does not read: as though undeclared")
        << QByteArray("<meta charset=shift_jis>caf\xC3\xA9\x82") << QString::fromUtf8("<meta charset=shift_jis>cafÃ©‚")
        << true;
    // An encoding browsers refuse to read, as it can hide markup in text, reads as they read it.
    QTest::newRow("declared iso-2022-kr: one replacement character")
        << QByteArray("<meta charset=iso-2022-kr>\x1B$)C\x0E<script>\x0F") << QString(QChar::ReplacementCharacter)
        << true;
}

void TestPageFile::decode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, isText);
    bool decodedAsText = false;
    const QString decoded = PageBytes::Decode(bytes, &decodedAsText);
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
    const QByteArray old = oldPage();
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

void TestPageFile::aSavedFileKeepsWhoMayUseIt_data() {
    QTest::addColumn<int>("owner"); // -1: the saver's own
    QTest::addColumn<int>("group"); // -1: the saver's own
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("accessList");
    QTest::addColumn<bool>("attribute");
    QTest::addColumn<bool>("otherName");
    QTest::addColumn<bool>("mayGiveOwner");
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<bool>("folderDefault"); // the folder has a default access list
    QTest::addColumn<bool>("asOwner");       // saved by the file's owner, a user other than root
    QTest::addColumn<bool>("capability");    // the file holds capabilities for the program in it
    QTest::addColumn<int>("lost");           // the mode's bits the save takes, as the system takes them
    // Every row runs under a umask of 027, which a new file's mode would show: 0640.
    QTest::newRow("mode 0664, not what the umask gives")
        << -1 << -1 << 0664 << false << false << false << true << false << false << false << false << 0;
    QTest::newRow("mode 0600, not what the umask gives")
        << -1 << -1 << 0600 << false << false << false << true << false << false << false << false << 0;
    QTest::newRow("a shared group's 0640 file: the group stays")
        << -1 << 65534 << 0640 << false << false << false << true << false << false << false << false << 0;
    QTest::newRow("another user's file saved by root: owner and group stay")
        << 65534 << 65534 << 0644 << false << false << false << true << false << false << false << false << 0;
    QTest::newRow("an access list naming another user stays, and grants no more")
        << -1 << -1 << 0640 << true << false << false << true << false << false << false << false << 0;
    QTest::newRow("a user and a security attribute stay")
        << -1 << -1 << 0644 << false << true << false << true << false << false << false << false << 0;
    QTest::newRow("another user's file with an access list and an attribute")
        << 65534 << 65534 << 0640 << true << true << false << true << false << false << false << false << 0;
    // The new file cannot be given to its owner: the file itself is written, and keeps all it had.
    QTest::newRow("an owner the saver may not give: written in place")
        << 65534 << 65534 << 0666 << true << true << false << false << true << false << false << false << 0;
    // Every name shows the new text.
    QTest::newRow("a file with another name: written in place")
        << -1 << -1 << 0640 << true << true << true << true << true << false << false << false << 0;
    // A new file takes its folder's default access list: one the old file did not have goes.
    QTest::newRow("a folder's default access list, not on the file")
        << -1 << -1 << 0640 << false << false << false << true << false << true << false << false << 0;
    // A write takes the set-id bits from a file for a writer without the right to keep them (a user other than
    // root), and its capabilities for any writer: they are given once the bytes are there.
    QTest::newRow("a user's own setgid file: the bit stays")
        << 65534 << 65534 << 02775 << false << false << false << true << false << false << true << false << 0;
    QTest::newRow("a user's own setuid file: the bit stays")
        << 65534 << 65534 << 04755 << false << false << false << true << false << false << true << false << 0;
    QTest::newRow("a user's own setgid file with another name: written in place, the bit stays")
        << 65534 << 65534 << 02775 << false << false << true << true << true << false << true << false << 0;
    QTest::newRow("set-id and sticky bits, saved by root")
        << -1 << -1 << 07755 << false << false << false << true << false << false << false << false << 0;
    QTest::newRow("a file's capabilities, saved by root")
        << -1 << -1 << 0755 << false << false << false << true << false << false << false << true << 0;
    QTest::newRow("a file's capabilities with another name, saved by root: written in place")
        << -1 << -1 << 0755 << false << false << true << true << true << false << false << true << 0;
    // A user may not give a file a group of which the user is no member, nor keep its setgid bit (the system takes
    // the bit from such a user's change of mode): the file is written in place and loses that bit alone.
    QTest::newRow("a user's setgid file of a group the user is not in: written in place, the bit lost")
        << 65534 << 1 << 02755 << false << false << false << true << true << false << true << false << 02000;
    QTest::newRow("a user's setuid and setgid file of a group the user is not in: the setgid bit lost")
        << 65534 << 1 << 06755 << false << false << false << true << true << false << true << false << 02000;
    // The old file is opened only for writing, to read what it carries besides its text, where the user may not
    // read it.
    QTest::newRow("a user's own write-only file: replaced, still write-only")
        << 65534 << 65534 << 0200 << false << false << false << true << false << false << true << false << 0;
    QTest::newRow("a user's own write-only file with an access list: replaced, the list kept")
        << 65534 << 65534 << 0200 << true << false << false << true << false << false << true << false << 0;
}

void TestPageFile::aSavedFileKeepsWhoMayUseIt() {
    QFETCH(int, owner);
    QFETCH(int, group);
    QFETCH(int, mode);
    QFETCH(bool, accessList);
    QFETCH(bool, attribute);
    QFETCH(bool, otherName);
    QFETCH(bool, mayGiveOwner);
    QFETCH(bool, inPlace);
    QFETCH(bool, folderDefault);
    QFETCH(bool, asOwner);
    QFETCH(bool, capability);
    QFETCH(int, lost);
    if ((owner >= 0 || group >= 0 || capability) && ::geteuid() != 0) {
        QSKIP("Giving a file to another user or group, or capabilities, takes root.");
    }
    const Umask mask(027);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString other = dir.filePath(QStringLiteral("other.html"));
    writeFile(path, "old page");
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
    if (folderDefault && !FileIdentity::giveAccessList(dir.path(), 65534, 7, "system.posix_acl_default")) {
        QSKIP(qPrintable(QStringLiteral("No access list here: ") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (accessList && !FileIdentity::giveAccessList(path, 65534, 6)) {
        QSKIP(qPrintable(QStringLiteral("No access list here: ") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (attribute && ::setxattr(name.constData(), "user.origin", "kept\0x", 6, 0) != 0) {
        QSKIP(qPrintable(QStringLiteral("No attribute here: ") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    // One of the system's own as well, where this user may set it (root).
    if (attribute) {
        ::setxattr(name.constData(), "security.lumivra", "label", 5, 0);
    }
    if (owner >= 0 || group >= 0) {
        QCOMPARE(::chown(name.constData(), uid_t(owner), gid_t(group)), 0);
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0); // a change of owner clears the set-id bits
    }
    if (asOwner) {
        // The owner reaches the folder through the program's own temporary folder.
        QCOMPARE(::chmod(QFile::encodeName(QDir::tempPath()).constData(), 0711), 0);
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), uid_t(owner), gid_t(group)), 0);
    }
    if (capability) {
        // The right to bind a low port, for the program in the file whatever its runner has.
        const quint32 value[5] = {qToLittleEndian<quint32>(0x02000001), qToLittleEndian<quint32>(1u << 10), 0, 0, 0};
        QCOMPARE(::setxattr(name.constData(), "security.capability", value, sizeof(value), 0), 0);
    }
    if (otherName) {
        QCOMPARE(::link(name.constData(), QFile::encodeName(other).constData()), 0);
    }
    const FileIdentity before = FileIdentity::of(path);
    const ino_t oldInode = inode(path);

    PageFile::WriteResult written;
    const auto write = [&] { written = PageFile::Write(path, QStringLiteral("new\n")); };
    if (asOwner) {
        // The owner in the group of its own, which need not be the file's.
        const std::optional<PageFile::WriteResult> answer =
            asUser(uid_t(owner), 65534, [&] { return PageFile::Write(path, QStringLiteral("new\n")); });
        QVERIFY(answer);
        written = *answer;
    } else if (mayGiveOwner) {
        write();
    } else {
        QVERIFY(withoutPermissionOverride(write, {CAP_CHOWN}));
    }
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(readFile(path), QByteArray("new\n"));
    FileIdentity expected = before;
    expected.mode &= ~mode_t(lost);
    const FileIdentity after = FileIdentity::of(path);
    QVERIFY2(after == expected, qPrintable(expected.describe() + QStringLiteral("\n") + after.describe()));
    QCOMPARE(inode(path) == oldInode, inPlace);
    if (otherName) {
        QCOMPARE(readFile(other), QByteArray("new\n"));
        QCOMPARE(inode(other), inode(path));
    }
    QCOMPARE(entries(dir.path()).size(), otherName ? 2 : 1);
}

void TestPageFile::aSavedFileKeepsItsInodeFlags_data() {
    QTest::addColumn<QString>("place");   // "here": the tests' own folder; else a folder of its own there
    QTest::addColumn<int>("flags");       // the old file's, as chattr sets them
    QTest::addColumn<int>("folderFlags"); // the folder's, which a new file in it may take
    QTest::addColumn<bool>("otherName");  // written in place
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("sizeLimit"); // the write fails when the file reaches this size (0: it does not)
    const QString here = QStringLiteral("here");
    const QString memory = QStringLiteral("/dev/shm"); // a file system in memory, which keeps fewer flags
    QTest::newRow("no dump (d)") << here << int(FS_NODUMP_FL) << 0 << false << 100 << 0;
    QTest::newRow("no access time (A)") << here << int(FS_NOATIME_FL) << 0 << false << 100 << 0;
    QTest::newRow("synchronous (S), no dump and no access time")
        << here << int(FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL) << 0 << false << 100 << 0;
    QTest::newRow("a flag of the folder's the file did not have is not taken")
        << here << int(FS_NOATIME_FL) << int(FS_NODUMP_FL) << false << 100 << 0;
    QTest::newRow("with another name: written in place")
        << here << int(FS_NODUMP_FL | FS_NOATIME_FL) << 0 << true << 100 << 0;
    const int both = int(FS_NODUMP_FL | FS_NOATIME_FL);
    QTest::newRow("a write failing half-way keeps the old text and its flags")
        << here << both << 0 << false << 256 * 1024 << 64 * 1024;
    QTest::newRow("a write failing at its last byte keeps the old text and its flags")
        << here << both << 0 << false << 30001 << 30000;
    QTest::newRow("a write in place failing half-way keeps the old text and its flags")
        << here << both << 0 << true << 256 * 1024 << 64 * 1024;
    QTest::newRow("a write in place failing at its last byte keeps the old text and its flags")
        << here << both << 0 << true << 30001 << 30000;
    QTest::newRow("in memory: no dump and no access time") << memory << both << 0 << false << 100 << 0;
}

// The flags chattr sets that allow the write (no dump, no access time, synchronous updates) stay on a saved file,
// whether it was replaced or written in place, and on the old file when the write fails.
void TestPageFile::aSavedFileKeepsItsInodeFlags() {
    QFETCH(QString, place);
    QFETCH(int, flags);
    QFETCH(int, folderFlags);
    QFETCH(bool, otherName);
    QFETCH(int, pageSize);
    QFETCH(int, sizeLimit);
    if (place != QLatin1String("here") && !QFileInfo(place).isDir()) {
        QSKIP(qPrintable(place + QStringLiteral(" is not here.")));
    }
    QTemporaryDir dir(place == QLatin1String("here") ? QDir::tempPath() + QStringLiteral("/flags-XXXXXX")
                                                     : place + QStringLiteral("/lumivra-test-flags-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString other = dir.filePath(QStringLiteral("other.html"));
    const QByteArray old = oldPage();
    writeFile(path, old);
    if (!setFlags(path, FileIdentity::flagsOf(path) | flags)) {
        QSKIP(qPrintable(QStringLiteral("The file system here keeps no such flags: ") +
                         QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (folderFlags != 0 && !setFlags(dir.path(), FileIdentity::flagsOf(dir.path()) | folderFlags)) {
        QSKIP(qPrintable(QStringLiteral("The file system here keeps no such flags on a folder: ") +
                         QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (otherName) {
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    }
    const FileIdentity before = FileIdentity::of(path);
    QCOMPARE(before.flags & flags, flags);
    const ino_t oldInode = inode(path);
    const QString page = QString(pageSize, QLatin1Char('n'));

    PageFile::WriteResult written;
    if (sizeLimit > 0) {
        const FileSizeLimit limit(rlim_t(sizeLimit), FileSizeLimit::Signal::Ignored);
        if (!limit.isSet()) {
            QSKIP("The file size limit is already below what the test sets.");
        }
        written = PageFile::Write(path, page);
    } else {
        written = PageFile::Write(path, page);
    }
    QCOMPARE(written.ok, sizeLimit == 0);
    QCOMPARE(readFile(path), sizeLimit == 0 ? page.toUtf8() : old);
    const FileIdentity after = FileIdentity::of(path);
    QVERIFY2(after == before, qPrintable(before.describe() + QStringLiteral("\n") + after.describe()));
    QCOMPARE(inode(path) == oldInode, otherName || sizeLimit > 0);
    QCOMPARE(entries(dir.path()).size(), otherName ? 2 : 1);
    setFlags(dir.path(), 0);
}

void TestPageFile::aFileSystemWithoutInodeFlagsTakesTheSave_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("asOwner"); // saved by the file's owner, a user other than root
    QTest::newRow("root's page: replaced") << 0644 << false;
    QTest::newRow("a user's own page: replaced") << 0644 << true;
    // Written in place, it could not be read first.
    QTest::newRow("a user's own write-only page: replaced, still write-only") << 0200 << true;
}

// A file system that keeps no inode flags (one in memory without them) has none to give: the new file replaces the
// old one as anywhere else. It is mounted in a forked copy of the test, in a namespace of mounts of its own, so it
// goes with that copy.
void TestPageFile::aFileSystemWithoutInodeFlagsTakesTheSave() {
    QFETCH(int, mode);
    QFETCH(bool, asOwner);
    if (::geteuid() != 0) {
        QSKIP("A file system of its own takes root to mount.");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The owner reaches it through the program's own temporary folder.
    QCOMPARE(::chmod(QFile::encodeName(QDir::tempPath()).constData(), 0711), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    const QString folder = dir.filePath(QStringLiteral("flagless"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.html");
    const QByteArray name = QFile::encodeName(path);
    const std::optional<QByteArray> report = inForkedCopy([&]() -> std::optional<QByteArray> {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("lumivra-test", QFile::encodeName(folder).constData(), "ramfs", 0, nullptr) != 0) {
            return QByteArray("not here: ") + std::strerror(errno);
        }
        QFile old(path);
        if (!old.open(QIODevice::WriteOnly) || old.write("old page") != 8) {
            return std::nullopt;
        }
        int flags = 0;
        if (::ioctl(old.handle(), FS_IOC_GETFLAGS, &flags) == 0) {
            return QByteArray("not here: the file system keeps inode flags");
        }
        old.close();
        if (asOwner && (::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0 ||
                        ::chown(name.constData(), 65534, 65534) != 0)) {
            return std::nullopt;
        }
        ::chmod(name.constData(), mode_t(mode));
        const ino_t oldInode = inode(path);
        const auto save = [&] { return PageFile::Write(path, QStringLiteral("new\n")); };
        const std::optional<PageFile::WriteResult> written = asOwner ? asUser(65534, 65534, save) : save();
        if (!written) {
            return std::nullopt;
        }
        struct stat info {};
        ::stat(name.constData(), &info);
        return (written->ok ? QByteArray("saved") : "refused: " + written->error.toUtf8()) +
               (inode(path) == oldInode ? "; in place" : "; replaced") + "; mode " +
               QByteArray::number(info.st_mode & 07777, 8).rightJustified(4, '0') + "; " + readFile(path);
    });
    QVERIFY(report);
    if (report->startsWith("not here: ")) {
        QSKIP(report->constData());
    }
    QCOMPARE(QString::fromUtf8(*report),
             QStringLiteral("saved; replaced; mode %1; new\n").arg(mode, 4, 8, QLatin1Char('0')));
}

void TestPageFile::aFolderOfALongPathGivesItsDefaultAccessList_data() {
    QTest::addColumn<bool>("existing"); // the saved name has a file with an attribute of the user's, else none
    QTest::newRow("a new file") << false;
    QTest::newRow("over a file with an attribute: replaced, the attribute kept") << true;
}

// A folder whose full path is longer than a path may be (reached through the user's own links) has its default
// access list read as any folder's: a new file in it is as private as the list makes it, not what the umask gives,
// and a file replaced there keeps its attributes.
void TestPageFile::aFolderOfALongPathGivesItsDefaultAccessList() {
    QFETCH(bool, existing);
    const Umask mask(022);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Nothing for the group and others, and nothing for one named user: a new file in the folder is 0600.
    if (!FileIdentity::giveAccessList(dir.path(), 65534, 0, "system.posix_acl_default")) {
        QSKIP(qPrintable(QStringLiteral("No access list here: ") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Eighteen folders of 250 letters deep, each taking the default list of the one it is in; the first fifteen are
    // reached through one link, the last three through a link in the fifteenth.
    const QByteArray part(250, 'd');
    const int top = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(top >= 0);
    int folder = ::dup(top);
    QByteArrayList steps;
    for (int depth = 0; depth < 18; ++depth) {
        QCOMPARE(::mkdirat(folder, part.constData(), 0777), 0);
        const int next = ::openat(folder, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
        QVERIFY(folder >= 0);
        steps << part;
        if (depth == 14) {
            QCOMPARE(::symlinkat(steps.join('/').constData(), top, "first"), 0);
            steps.clear();
        }
    }
    const auto cleanUp = qScopeGuard([&] {
        ::close(folder);
        removeAt(top, part);
        ::close(top);
    });
    // The fifteenth folder holds the second link.
    const QByteArray fifteenth = (QByteArrayList{dir.path().toLocal8Bit(), "first"}).join('/');
    QCOMPARE(::symlink(steps.join('/').constData(), (fifteenth + "/rest").constData()), 0);
    const QString path = dir.filePath(QStringLiteral("first/rest/page.html"));
    QVERIFY(QFile::encodeName(dir.path()).size() + 18 * 251 > 4096); // the longest path the system takes
    // What a file made in the folder as usual is: the new page's mode and access list must be these.
    const int usual = ::openat(folder, "usual", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    QVERIFY(usual >= 0);
    struct stat usualInfo {};
    QCOMPARE(::fstat(usual, &usualInfo), 0);
    ::close(usual);
    QCOMPARE(usualInfo.st_mode & 07777, mode_t(0600));
    QCOMPARE(::unlinkat(folder, "usual", 0), 0);
    ino_t oldInode = 0;
    if (existing) {
        const int old = ::openat(folder, "page.html", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
        QVERIFY(old >= 0);
        QCOMPARE(::fchmod(old, 0640), 0); // the default list's mask gave the group nothing
        QCOMPARE(::write(old, "old page", 8), ssize_t(8));
        QCOMPARE(::fsetxattr(old, "user.origin", "kept", 4, 0), 0);
        struct stat info {};
        QCOMPARE(::fstat(old, &info), 0);
        oldInode = info.st_ino;
        ::close(old);
    }

    const PageFile::WriteResult written = PageFile::Write(path, QStringLiteral("new\n"));
    QVERIFY2(written.ok, qPrintable(written.error));
    const int saved = ::openat(folder, "page.html", O_RDONLY | O_CLOEXEC);
    QVERIFY(saved >= 0);
    struct stat info {};
    QCOMPARE(::fstat(saved, &info), 0);
    char text[16] = {};
    const ssize_t length = ::read(saved, text, sizeof(text));
    char value[16] = {};
    const ssize_t valueLength = ::fgetxattr(saved, "user.origin", value, sizeof(value));
    ::close(saved);
    QCOMPARE(QByteArray(text, int(qMax<ssize_t>(length, 0))), QByteArray("new\n"));
    QCOMPARE(info.st_mode & 07777, existing ? mode_t(0640) : mode_t(0600));
    if (existing) {
        QCOMPARE(QByteArray(value, int(qMax<ssize_t>(valueLength, 0))), QByteArray("kept"));
        QVERIFY(info.st_ino != oldInode);
    }
}

void TestPageFile::aLinkIsWrittenThrough_data() {
    QTest::addColumn<QString>("linkTarget"); // what page.html names; "@" stands for the folder
    QTest::addColumn<QStringList>("more");   // other links, "name>target", and files, "name" (made old)
    QTest::addColumn<QString>("written");    // the file that shows the new text; none for a refusal
    QTest::addColumn<int>("errorNumber");
    QTest::newRow("a link to a file beside it") << "file.html" << QStringList{"file.html"} << "file.html" << 0;
    QTest::newRow("a link to a file in a folder below")
        << "sub/file.html" << QStringList{"sub/file.html"} << "sub/file.html" << 0;
    QTest::newRow("an absolute link to a link to a file")
        << "@/hop.html" << QStringList{"hop.html>sub/file.html", "sub/file.html"} << "sub/file.html" << 0;
    QTest::newRow("a link through a linked folder")
        << "via/file.html" << QStringList{"via>sub", "sub/file.html"} << "sub/file.html" << 0;
    // ".." goes up from the folder the link stands in, past a folder below it of the same name as the one meant.
    QTest::newRow("a link up from a folder below: the file above, not the one of that name below")
        << "sub/hop.html" << QStringList{"sub/hop.html>../file.html", "file.html", "sub/file.html"} << "file.html" << 0;
    QTest::newRow("a link down and up again: the file beside it")
        << "sub/../file.html" << QStringList{"file.html", "sub/file.html"} << "file.html" << 0;
    // The file it names is made, with the mode a new file has under the umask.
    QTest::newRow("a dangling link: its target is made") << "made.html" << QStringList() << "made.html" << 0;
    QTest::newRow("a dangling link to a dangling link: the last target is made")
        << "hop.html" << QStringList{"hop.html>sub/made.html"} << "sub/made.html" << 0;
    QTest::newRow("a dangling link into a missing folder: nothing made")
        << "missing/made.html" << QStringList() << QString() << ENOENT;
    QTest::newRow("links that go round: nothing made")
        << "hop.html" << QStringList{"hop.html>page.html"} << QString() << ELOOP;
}

void TestPageFile::aLinkIsWrittenThrough() {
    QFETCH(QString, linkTarget);
    QFETCH(QStringList, more);
    QFETCH(QString, written);
    QFETCH(int, errorNumber);
    const Umask mask(027);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const auto makeLink = [&](const QString& name, const QString& target) {
        QString text = target;
        text.replace(QLatin1Char('@'), dir.path());
        return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(dir.filePath(name)).constData()) == 0;
    };
    for (const QString& item : std::as_const(more)) {
        const QStringList parts = item.split(QLatin1Char('>'));
        if (parts.size() == 2) {
            QVERIFY(makeLink(parts.at(0), parts.at(1)));
        } else {
            writeFile(dir.filePath(item), "old page");
            QVERIFY(QFile::setPermissions(dir.filePath(item), QFile::ReadOwner | QFile::WriteOwner));
        }
    }
    QVERIFY(makeLink(QStringLiteral("page.html"), linkTarget));
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QStringList before = entries(dir.path()) + entries(dir.filePath(QStringLiteral("sub")));
    const mode_t oldMode = more.contains(written) ? 0600 : 0640;

    const PageFile::WriteResult result = PageFile::Write(path, QStringLiteral("new\n"));
    QCOMPARE(result.ok, written.size() > 0);
    QCOMPARE(result.errorNumber, errorNumber);
    // The link stays a link to what it named.
    char named[4096] = {};
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), named, sizeof(named) - 1);
    QVERIFY(length > 0);
    QCOMPARE(QFile::decodeName(QByteArray(named, length)), QString(linkTarget).replace(QLatin1Char('@'), dir.path()));
    if (!written.isEmpty()) {
        QCOMPARE(readFile(dir.filePath(written)), QByteArray("new\n"));
        QCOMPARE(FileIdentity::of(dir.filePath(written)).mode, oldMode);
    }
    // No other file is written.
    for (const QString& item : std::as_const(more)) {
        if (!item.contains(QLatin1Char('>')) && item != written) {
            QCOMPARE(readFile(dir.filePath(item)), QByteArray("old page"));
        }
    }
    // Nothing else is made or left beside.
    QStringList expected = before;
    if (!more.contains(written) && !written.isEmpty()) {
        expected << QFileInfo(written).fileName();
    }
    QStringList after = entries(dir.path()) + entries(dir.filePath(QStringLiteral("sub")));
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    QCOMPARE(after, expected);
}

void TestPageFile::aLinkInAFolderOthersMayWriteIsFollowedOnlyWhenTrusted_data() {
    QTest::addColumn<int>("folderOwner"); // the shared folder's owner: 0 root (the saver), or 65534
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<QString>("chain"); // "page": the saved name is the link; "folder": a link on the way to it
    QTest::addColumn<bool>("existing"); // the link names a root-only file, else nothing (a dangling link)
    QTest::addColumn<bool>("followed");
    QTest::newRow("another user's link to a root-only file: refused") << 0 << 01777 << 65534 << "page" << true << false;
    QTest::newRow("another user's dangling link to a root-only folder: refused, nothing made")
        << 0 << 01777 << 65534 << "page" << false << false;
    QTest::newRow("another user's link to a folder on the way: refused")
        << 0 << 01777 << 65534 << "folder" << true << false;
    QTest::newRow("a sticky folder its group may write: refused") << 0 << 01770 << 65534 << "page" << true << false;
    QTest::newRow("the user's own link: followed") << 0 << 01777 << 0 << "page" << true << true;
    QTest::newRow("the folder owner's link: followed") << 65534 << 01777 << 65534 << "page" << false << true;
    QTest::newRow("a sticky folder only its owner may write: followed")
        << 0 << 01755 << 65534 << "page" << true << true;
    // Without the sticky bit anyone who may write there may make any name, and the system protects no link there.
    QTest::newRow("a folder everyone may write, not sticky: refused") << 0 << 0777 << 65534 << "page" << true << false;
    // A group's shared folder: another member's link (here the group's), to the user's file or to make one.
    QTest::newRow("a group's shared folder, another member's link to a file: refused")
        << 0 << 02775 << 65534 << "page" << true << false;
    QTest::newRow("a group's shared folder, another member's dangling link: refused, nothing made")
        << 0 << 02775 << 65534 << "page" << false << false;
    QTest::newRow("a group's shared folder, another member's link to a folder on the way: refused")
        << 0 << 02775 << 65534 << "folder" << true << false;
    QTest::newRow("a group's shared folder, the user's own link: followed")
        << 0 << 02775 << 0 << "page" << true << true;
    QTest::newRow("a group's shared folder, its owner's link: followed")
        << 65534 << 02775 << 65534 << "page" << false << true;
    QTest::newRow("a folder only its owner may write, another user's link: followed")
        << 0 << 0755 << 65534 << "page" << true << true;
}

// A link another user made in a folder others may write to (as the system's temporary folder, or a group's shared
// folder), sticky or not, is not followed, whatever the machine's own protection of such links is set to: the save
// could otherwise make or replace any file the user may.
void TestPageFile::aLinkInAFolderOthersMayWriteIsFollowedOnlyWhenTrusted() {
    QFETCH(int, folderOwner);
    QFETCH(int, folderMode);
    QFETCH(int, linkOwner);
    QFETCH(QString, chain);
    QFETCH(bool, existing);
    QFETCH(bool, followed);
    if (::geteuid() != 0) {
        QSKIP("Links of another user take root to make.");
    }
    const Umask mask(022);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                                  QFile::ExeOther));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString secret = dir.filePath(QStringLiteral("secret"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(QDir().mkpath(secret));
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    const QString target = secret + QStringLiteral("/passwords");
    if (existing) {
        writeFile(target, "root only");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    }
    const QString link =
        shared + (chain == QLatin1String("page") ? QStringLiteral("/page.html") : QStringLiteral("/folder"));
    QCOMPARE(::symlink(QFile::encodeName(chain == QLatin1String("page") ? target : secret).constData(),
                       QFile::encodeName(link).constData()),
             0);
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(linkOwner)), 0);
    QCOMPARE(::chown(QFile::encodeName(shared).constData(), uid_t(folderOwner), gid_t(folderOwner)), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(folderMode)), 0);
    const QString path = chain == QLatin1String("page") ? link : link + QStringLiteral("/passwords");
    const QStringList before = entries(shared) + entries(secret);

    const PageFile::WriteResult written = PageFile::Write(path, QStringLiteral("new\n"));
    QCOMPARE(written.ok, followed);
    if (followed) {
        QCOMPARE(readFile(target), QByteArray("new\n"));
        return;
    }
    QCOMPARE(written.errorNumber, EACCES);
    QCOMPARE(written.error, QString::fromLocal8Bit(std::strerror(EACCES)) + QStringLiteral(" (") + link +
                                QStringLiteral(" is a link another user made in a folder others may write to, so it "
                                               "was not followed and nothing was written)"));
    QCOMPARE(readFile(target), existing ? QByteArray("root only") : QByteArray("(missing)"));
    QCOMPARE(entries(shared) + entries(secret), before);
}

void TestPageFile::filesMadeArePrivateUntilTheyHaveTheirMode_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode"); // the old file's
    QTest::newRow("a new file") << "new" << 0;
    QTest::newRow("a new file in a folder with a default access list") << "new, folder list" << 0;
    QTest::newRow("over a private file") << "old" << 0600;
    QTest::newRow("over a private file with another name: its old text's copy") << "linked" << 0600;
    QTest::newRow("over another user's private file, saved by root") << "another's" << 0600;
}

// Each file the save makes is seen the moment it is made, as another user's program that opens it then would see
// it: none is open to anyone but its maker until it has its mode, and the page ends with the mode it should have.
void TestPageFile::filesMadeArePrivateUntilTheyHaveTheirMode() {
    QFETCH(QString, kind);
    QFETCH(int, mode);
    if (::geteuid() != 0) {
        QSKIP("Seeing files as they are opened takes root.");
    }
    const Umask mask(022);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    if (kind == QLatin1String("new, folder list") &&
        !FileIdentity::giveAccessList(dir.path(), 65534, 7, "system.posix_acl_default")) {
        QSKIP(qPrintable(QStringLiteral("No access list here: ") + QString::fromLocal8Bit(std::strerror(errno))));
    }
    // What a file made in the folder as usual is: the new page's mode and access list must be these.
    const QString usual = dir.filePath(QStringLiteral("usual"));
    const int made = ::open(QFile::encodeName(usual).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    QVERIFY(made >= 0);
    ::close(made);
    const FileIdentity usualIdentity = FileIdentity::of(usual);
    QVERIFY(QFile::remove(usual));
    if (mode != 0) {
        writeFile(path, "old page");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    }
    if (kind == QLatin1String("linked")) {
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("other.html"))).constData()),
                 0);
    }
    if (kind == QLatin1String("another's")) {
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    }
    const FileIdentity before = FileIdentity::of(path);
    QStringList seen;
    PageFile::WriteResult written;
    {
        const OpenWatch watch(dir.path(), [&](int descriptor, const QString& name) {
            struct stat info {};
            ::fstat(descriptor, &info);
            if (QFileInfo(name).fileName().startsWith(QLatin1String(".lumivra-"))) {
                seen << QStringLiteral("made: mode %1").arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
            }
        });
        if (!watch.isSet()) {
            QSKIP("Files cannot be watched as they are opened here.");
        }
        written = PageFile::Write(path, QStringLiteral("new\n"));
    }
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(seen, QStringList{QStringLiteral("made: mode 0600")});
    QCOMPARE(readFile(path), QByteArray("new\n"));
    const FileIdentity after = FileIdentity::of(path);
    const FileIdentity expected = mode == 0 ? usualIdentity : before;
    QVERIFY2(after == expected, qPrintable(expected.describe() + QStringLiteral("\n") + after.describe()));
}

void TestPageFile::anotherUsersMovesBetweenTheChecksAndTheWrite_data() {
    // "read" the page, or "save" over it (written in place: it has another name), or "replace" it (a page of one
    // name, replaced by a new file); saved by root, or "as its owner" in a group's shared folder
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("when"); // "before" the work, as the page is "opened", as the copy is "made"
    QTest::addColumn<QString>("outcome");
    const QString terabyte = QStringLiteral("1099511627776 bytes");
    QTest::newRow("a page grown to 1 TB before it is read: too large, nothing read")
        << "read"
        << "grow"
        << "before" << QStringLiteral("too large: ") + terabyte;
    QTest::newRow("a page grown to 1 TB as it is opened to be read: too large, nothing read")
        << "read"
        << "grow"
        << "opened" << QStringLiteral("too large: ") + terabyte;
    QTest::newRow("a page grown one byte past what is read as it is opened: too large")
        << "read"
        << "grow by the limit"
        << "opened" << QStringLiteral("too large: 12000001 bytes");
    QTest::newRow("a page grown to 1 TB before it is saved over in place: refused, kept")
        << "save"
        << "grow"
        << "before"
        << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) +
               QStringLiteral(" (the file is 1099511627776 bytes, more than a save keeps a copy of to write it in "
                              "place, so it was left unchanged)");
    QTest::newRow("a page grown to 1 TB as the save opens it to write in place: refused, kept")
        << "save"
        << "grow"
        << "opened"
        << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) +
               QStringLiteral(" (the file is 1099511627776 bytes, more than a save keeps a copy of to write it in "
                              "place, so it was left unchanged)");
    // A page grown past what is read, but not past what a save keeps a copy of, is still written in place.
    QTest::newRow("a page grown to 20 MB before it is saved over in place: saved") << "save"
                                                                                   << "grow to 20 MB"
                                                                                   << "before"
                                                                                   << "saved";
    QTest::newRow("a page grown one byte past what a save keeps a copy of: refused, kept")
        << "save"
        << "grow past what is kept"
        << "before"
        << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(EFBIG)) +
               QStringLiteral(" (the file is %1 bytes, more than a save keeps a copy of to write it in place, so it "
                              "was left unchanged)")
                   .arg(PageFile::KeptTextLimit + 1);
    QTest::newRow("a link to a root-only file put in for the page as its old text's copy is made: refused")
        << "save"
        << "link"
        << "made" << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(EAGAIN));
    // Another user's own file put in for the page, on the same device: nothing is written to it, and the new file
    // takes nothing from it.
    for (const char* work : {"save", "replace", "save as its owner", "replace as its owner"}) {
        QTest::newRow(qPrintable(QStringLiteral("another user's file put in for the page as the copy is made (%1): "
                                                "refused, neither written")
                                     .arg(QLatin1String(work))))
            << work << "file"
            << "made" << QStringLiteral("refused: ") + QString::fromLocal8Bit(std::strerror(EAGAIN));
    }
}

// Another user's page in a shared sticky folder, its name moved by that user between the program's checks and its
// work, or a user's page in a group's shared folder, its name moved by another member: a file grown past what can be
// held is never read whole (the program would end), and a link or a file put in is not written through.
void TestPageFile::anotherUsersMovesBetweenTheChecksAndTheWrite() {
    QFETCH(QString, work);
    QFETCH(QString, move);
    QFETCH(QString, when);
    QFETCH(QString, outcome);
    if (::geteuid() != 0) {
        QSKIP("Another user's moves take root to make, and to watch.");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                                  QFile::ExeOther));
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    const bool byOwner = work.endsWith(QLatin1String("as its owner"));
    if (byOwner) {
        // The page's owner reaches it through the program's own temporary folder.
        QCOMPARE(::chmod(QFile::encodeName(QDir::tempPath()).constData(), 0711), 0);
        QCOMPARE(::chown(QFile::encodeName(shared).constData(), 0, 65534), 0);
    }
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), byOwner ? 0770 : 01777), 0);
    const QString secret = dir.filePath(QStringLiteral("passwords"));
    writeFile(secret, "root only");
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString path = shared + QStringLiteral("/page.html");
    const QString other = shared + QStringLiteral("/other.html");
    writeFile(path, "<p>old page</p>");
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    if (work.startsWith(QLatin1String("save"))) {
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    }
    // Another user's file, any user's to write, made before any opening is watched.
    const QString bait = shared + QStringLiteral("/bait.html");
    const QByteArray baitText("another user's text");
    writeFile(bait, baitText);
    QCOMPARE(::chown(QFile::encodeName(bait).constData(), byOwner ? 1 : 65534, 65534), 0);
    QCOMPARE(::chmod(QFile::encodeName(bait).constData(), 0666), 0);
    const FileIdentity baitIdentity = FileIdentity::of(bait);
    const qint64 grown = move == QLatin1String("grow by the limit")        ? PageFile::ReadLimit + 1
                         : move == QLatin1String("grow to 20 MB")          ? qint64(20'000'000)
                         : move == QLatin1String("grow past what is kept") ? PageFile::KeptTextLimit + 1
                                                                           : qint64(1) << 40;
    bool moved = false;
    const auto doMove = [&] {
        if (moved) {
            return;
        }
        moved = true;
        if (move.startsWith(QLatin1String("grow"))) {
            QCOMPARE(::truncate(QFile::encodeName(path).constData(), off_t(grown)), 0);
        } else if (move == QLatin1String("file")) {
            QCOMPARE(::rename(QFile::encodeName(path).constData(),
                              QFile::encodeName(shared + QStringLiteral("/moved.html")).constData()),
                     0);
            QCOMPARE(::rename(QFile::encodeName(bait).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            // The owner may move the name in the sticky folder.
            QCOMPARE(::rename(QFile::encodeName(path).constData(),
                              QFile::encodeName(shared + QStringLiteral("/moved.html")).constData()),
                     0);
            QCOMPARE(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(path).constData()), 0);
            QCOMPARE(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
    };
    if (when == QLatin1String("before")) {
        doMove();
    }
    QString result;
    {
        const OpenWatch watch(shared, [&](int, const QString& name) {
            const bool page = QFileInfo(name).fileName() == QLatin1String("page.html") ||
                              QFileInfo(name).fileName() == QLatin1String("other.html");
            if ((when == QLatin1String("opened") && page) ||
                (when == QLatin1String("made") && QFileInfo(name).fileName().startsWith(QLatin1String(".lumivra-")))) {
                doMove();
            }
        });
        if (!watch.isSet()) {
            QSKIP("Files cannot be watched as they are opened here.");
        }
        if (work == QLatin1String("read")) {
            const PageFile::ReadResult read = PageFile::Read(path);
            result = read.status == PageFile::ReadResult::Status::TooLarge
                         ? QStringLiteral("too large: %1 bytes").arg(read.size)
                         : QStringLiteral("read: ") + read.text;
        } else {
            const auto save = [&] { return PageFile::Write(path, QStringLiteral("new\n")); };
            const std::optional<PageFile::WriteResult> written = byOwner ? asUser(65534, 65534, save) : save();
            QVERIFY(written);
            result = written->ok ? QStringLiteral("saved") : QStringLiteral("refused: ") + written->error;
        }
    }
    QVERIFY(moved);
    QCOMPARE(result, outcome);
    // Nothing but the page changed where it was saved, and nothing is left.
    QCOMPARE(readFile(secret), QByteArray("root only"));
    const QString page =
        move == QLatin1String("link") || move == QLatin1String("file") ? shared + QStringLiteral("/moved.html") : path;
    if (move == QLatin1String("file")) {
        QCOMPARE(readFile(path), baitText);
        QVERIFY2(FileIdentity::of(path) == baitIdentity,
                 qPrintable(baitIdentity.describe() + QStringLiteral("\n") + FileIdentity::of(path).describe()));
    }
    if (outcome == QLatin1String("saved")) {
        QCOMPARE(readFile(path), QByteArray("new\n"));
        QCOMPARE(readFile(other), QByteArray("new\n"));
    } else {
        QCOMPARE(QFileInfo(page).size(), move.startsWith(QLatin1String("grow")) ? grown : qint64(15));
    }
    QStringList left = entries(shared);
    left.removeAll(QStringLiteral("page.html"));
    left.removeAll(QStringLiteral("other.html"));
    left.removeAll(QStringLiteral("moved.html"));
    left.removeAll(QStringLiteral("bait.html"));
    QCOMPARE(left, QStringList());
}

void TestPageFile::onlyARegularFileIsWritten_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("a named pipe") << "pipe"
                                  << "a named pipe (FIFO)";
    QTest::newRow("a link to a named pipe") << "link to pipe"
                                            << "a named pipe (FIFO)";
    QTest::newRow("a character device") << "device"
                                        << "a character device";
    QTest::newRow("a socket") << "socket"
                              << "a socket";
}

// Such a file is refused whole: never replaced by a regular file, and a pipe never opened (which would wait for a
// reader).
void TestPageFile::onlyARegularFileIsWritten() {
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.html"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    QString path = pipe;
    int listening = -1;
    if (kind == QLatin1String("link to pipe")) {
        path = dir.filePath(QStringLiteral("page.html"));
        QVERIFY(QFile::link(pipe, path));
    } else if (kind == QLatin1String("device")) {
        path = dir.filePath(QStringLiteral("device.html"));
        // The null device's numbers: a write that reached it would do nothing.
        if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            QSKIP("A device node cannot be made here.");
        }
    } else if (kind == QLatin1String("socket")) {
        path = dir.filePath(QStringLiteral("socket.html"));
        listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() >= qsizetype(sizeof(address.sun_path))) {
            QSKIP("The temporary folder's name is too long for a socket.");
        }
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    const QString node = QFileInfo(path).isSymLink() ? pipe : path;
    struct stat before {};
    QCOMPARE(::lstat(QFile::encodeName(node).constData(), &before), 0);
    const QStringList names = entries(dir.path());

    std::optional<PageFile::WriteResult> written;
    {
        const PipeReleaser releaser(pipe, std::chrono::seconds(10));
        written = PageFile::Write(path, QStringLiteral("new\n"));
        if (releaser.released()) {
            written.reset();
        }
    }
    if (listening >= 0) {
        ::close(listening);
    }
    QVERIFY2(written, "The write waited at the named pipe for a reader.");
    QVERIFY(!written->ok);
    QCOMPARE(written->errorNumber, 0);
    QCOMPARE(written->error, QStringLiteral("The file chosen is ") + said +
                                 QStringLiteral(", not a regular file, so nothing was "
                                                "written to it."));
    struct stat after {};
    QCOMPARE(::lstat(QFile::encodeName(node).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(entries(dir.path()), names);
}

void TestPageFile::writeInPlaceThatFailsKeepsTheOldText_data() {
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<int>("sizeLimit");
    QTest::addColumn<QString>("privileges"); // what the file holds that a write takes: none, "setgid", "capabilities"
    // The old text is 20,000 bytes.
    QTest::newRow("failing half-way through a larger page") << 256 * 1024 << 64 * 1024 << QString();
    QTest::newRow("failing at the page's last bytes") << 30001 << 30000 << QString();
    // Its copy would be larger than the limit: the file is not touched.
    QTest::newRow("the old text's copy cannot be made") << 1000 << 2048 << QString();
    // The write took them, and they come back with the old text.
    QTest::newRow("failing half-way through a user's own setgid file: the bit stays")
        << 256 * 1024 << 64 * 1024 << "setgid";
    QTest::newRow("failing at the last bytes of a file with capabilities, saved by root: they stay")
        << 30001 << 30000 << "capabilities";
}

// A file with another name is written in place, where a write that fails has already changed it: the old text comes
// back whole, under both names, and the file is again who may use it as it was.
void TestPageFile::writeInPlaceThatFailsKeepsTheOldText() {
    QFETCH(int, pageSize);
    QFETCH(int, sizeLimit);
    QFETCH(QString, privileges);
    if (!privileges.isEmpty() && ::geteuid() != 0) {
        QSKIP("Another user's file, or capabilities, take root.");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    const QString other = dir.filePath(QStringLiteral("other.html"));
    const QByteArray old = oldPage();
    writeFile(path, old);
    const QByteArray name = QFile::encodeName(path);
    if (privileges == QLatin1String("setgid")) {
        QCOMPARE(::chmod(QFile::encodeName(QDir::tempPath()).constData(), 0711), 0);
        QCOMPARE(::chown(QFile::encodeName(dir.path()).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(name.constData(), 02775), 0);
    } else if (privileges == QLatin1String("capabilities")) {
        const quint32 value[5] = {qToLittleEndian<quint32>(0x02000001), qToLittleEndian<quint32>(1u << 10), 0, 0, 0};
        QCOMPARE(::setxattr(name.constData(), "security.capability", value, sizeof(value), 0), 0);
    }
    QCOMPARE(::link(name.constData(), QFile::encodeName(other).constData()), 0);
    const ino_t oldInode = inode(path);
    const FileIdentity before = FileIdentity::of(path);
    const QString page = QString(pageSize, QLatin1Char('n'));

    PageFile::WriteResult written;
    {
        const FileSizeLimit limit(rlim_t(sizeLimit), FileSizeLimit::Signal::Ignored);
        if (!limit.isSet()) {
            QSKIP("The file size limit is already below what the test sets.");
        }
        if (privileges == QLatin1String("setgid")) {
            const std::optional<PageFile::WriteResult> answer =
                asUser(65534, 65534, [&] { return PageFile::Write(path, page); });
            QVERIFY(answer);
            written = *answer;
        } else {
            written = PageFile::Write(path, page);
        }
    }
    QVERIFY(!written.ok);
    QCOMPARE(written.errorNumber, EFBIG);
    QCOMPARE(written.error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(readFile(path), old);
    QCOMPARE(readFile(other), old);
    QCOMPARE(inode(path), oldInode);
    const FileIdentity after = FileIdentity::of(path);
    QVERIFY2(after == before, qPrintable(before.describe() + QStringLiteral("\n") + after.describe()));
    QCOMPARE(entries(dir.path()), (QStringList{"other.html", "page.html"}));
}

void TestPageFile::theTextIsOnTheDiskBeforeAndAfterItTakesTheName_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a new file")
        << "new"
        << QStringList{"file synced (the system synced it): new, apart from the name; the name shows (missing)",
                       "replaced: the name shows new",
                       "folder synced (the system synced it): the page's folder; the name shows new; 1 beside"};
    QTest::newRow("over an old file")
        << "old"
        << QStringList{"file synced (the system synced it): new, apart from the name; the name shows old",
                       "replaced: the name shows new",
                       "folder synced (the system synced it): the page's folder; the name shows new; 1 beside"};
    // Written in place: the old text is on the disk beside it first, and the copy goes once the new text is there.
    QTest::newRow("over a file with another name")
        << "linked"
        << QStringList{"backup synced (the system synced it): old, apart from the name; the name shows old",
                       "file synced (the system synced it): new, the name's own; the name shows new",
                       "folder synced (the system synced it): the page's folder; the name shows new; 2 beside"};
}

// The order that keeps the page whatever happens to the machine: the new text is on the disk before it takes the
// name, and the folder is synced after, so the name keeps it. Each step is looked at with the real files, and the
// sync it reports is one the system was asked for, of that descriptor, since the step before.
void TestPageFile::theTextIsOnTheDiskBeforeAndAfterItTakesTheName() {
    QFETCH(QString, kind);
    QFETCH(QStringList, steps);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.html"));
    if (kind != QLatin1String("new")) {
        writeFile(path, "old");
    }
    if (kind == QLatin1String("linked")) {
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.html"))));
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("other.html"))).constData()),
                 0);
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("link.html"))));
    }
    QStringList seen;
    std::mutex syncing;
    QList<int> syncs; // since the step before
    const auto observer = [&](PageFile::WriteStep step, int descriptor) {
        QString asked;
        {
            const std::lock_guard lock(syncing);
            asked = syncs.contains(descriptor) ? QStringLiteral(" (the system synced it)") : QString();
            syncs.clear();
        }
        struct stat synced {};
        ::fstat(descriptor, &synced);
        const QString fileSynced = QStringLiteral("/proc/self/fd/") + QString::number(descriptor);
        const QString own =
            synced.st_ino == inode(path) ? QStringLiteral("the name's own") : QStringLiteral("apart from the name");
        const QString shown = QStringLiteral("the name shows ") + QString::fromUtf8(readFile(path));
        switch (step) {
        case PageFile::WriteStep::BackupSynced:
            seen << QStringLiteral("backup synced") + asked + QStringLiteral(": ") +
                        QString::fromUtf8(readFile(fileSynced)) + QStringLiteral(", ") + own + QStringLiteral("; ") +
                        shown;
            break;
        case PageFile::WriteStep::FileSynced:
            seen << QStringLiteral("file synced") + asked + QStringLiteral(": ") +
                        QString::fromUtf8(readFile(fileSynced)) + QStringLiteral(", ") + own + QStringLiteral("; ") +
                        shown;
            break;
        case PageFile::WriteStep::Replaced:
            seen << QStringLiteral("replaced: ") + shown;
            break;
        case PageFile::WriteStep::FolderSynced:
            seen << QStringLiteral("folder synced") + asked + QStringLiteral(": ") +
                        (synced.st_ino == inode(dir.path()) && S_ISDIR(synced.st_mode)
                             ? QStringLiteral("the page's folder")
                             : QStringLiteral("another")) +
                        QStringLiteral("; ") + shown + QStringLiteral("; ") +
                        QString::number(entries(dir.path()).size()) + QStringLiteral(" beside");
            break;
        }
    };
    PageFile::WriteResult written;
    const bool watched = watchSyncs([&] { written = PageFile::WriteBytes(path, "new", observer); },
                                    [&](int descriptor) {
                                        const std::lock_guard lock(syncing);
                                        syncs << descriptor;
                                    });
    if (!watched) {
        QSKIP("The system does not tell this process of another thread's calls here.");
    }
    QVERIFY2(written.ok, qPrintable(written.error));
    QCOMPARE(seen, steps);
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
