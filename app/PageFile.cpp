#include "PageFile.h"

#include "ZiziruduHTMLExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PageFile {

namespace {

QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = ZiziruduHTMLExporter::Windows1252Character(static_cast<quint8>(byte));
    }
    return text;
}

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// The charset a page declares in its first kilobytes: <meta charset="..."> or content="...; charset=...".
QByteArray declaredCharset(const QByteArray& bytes) {
    static const QRegularExpression pattern(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(4096));
    const QRegularExpressionMatch match = pattern.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// A UTF-16 or UTF-32 charset, by the names browsers know. Such a declaration in bytes that hold no NUL (and no
// byte-order mark) cannot be true, and browsers read the page as UTF-8 instead; so does the decoding here.
bool declaresWideUnicode(const QByteArray& charset) {
    static const QByteArrayList names{"utf-16",    "utf-16le",    "utf-16be",    "utf-32",
                                      "utf-32le",  "utf-32be",    "utf16",       "utf32",
                                      "unicode",   "ucs-2",       "ucs-4",       "iso-10646-ucs-2",
                                      "csunicode", "unicodefeff", "unicodefffe", "unicode-1-1-utf-16"};
    return names.contains(charset);
}

// "Error (number) text" when the failure has a system error number, else "Error: text".
QString failureCause(int errorNumber, const QString& error) {
    return errorNumber != 0 ? QStringLiteral("Error (") + QString::number(errorNumber) + QStringLiteral(") ") + error
                            : QStringLiteral("Error: ") + error;
}

QString systemMessage(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A descriptor of the regular file at the path, or -1 with errno 0 when there is none there, or -1 with the system's
// error when there is one the user may not open or reach. The type is tested before opening, so no device is ever
// opened, and again on the descriptor, which was opened without waiting for a FIFO's writer, in case the path
// changed in between.
int openRegularFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            errno = 0;
        }
        return -1;
    }
    errno = 0;
    if (!S_ISREG(info.st_mode)) {
        return -1;
    }
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return -1;
    }
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        errno = 0;
        return -1;
    }
    return descriptor;
}

// The name a write goes to: a link's target, followed through every link (relative ones from the link's folder),
// whether or not a file is there. Nothing when the links go round.
std::optional<QByteArray> linkTarget(QByteArray name) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return name;
        }
        QByteArray link(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), link.data(), size_t(link.size()));
        if (length < 0) {
            return name;
        }
        link.truncate(length);
        name = link.startsWith('/') ? link : name.left(name.lastIndexOf('/') + 1) + link;
    }
    return std::nullopt;
}

QString fileKind(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe (FIFO)");
    }
    if (S_ISCHR(mode)) {
        return QStringLiteral("a character device");
    }
    if (S_ISBLK(mode)) {
        return QStringLiteral("a block device");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QString();
}

// The names of a file's extended attributes (the access list among them), or nothing when they cannot be read. A
// file system without them has none.
std::optional<QByteArrayList> attributeNames(const std::function<ssize_t(char*, size_t)>& list) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::optional<QByteArrayList>(QByteArrayList()) : std::nullopt;
        }
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t filled = list(names.data(), size_t(names.size()));
        if (filled < 0 && errno == ERANGE) {
            continue; // one was added in between
        }
        if (filled < 0) {
            return std::nullopt;
        }
        names.truncate(filled);
        QByteArrayList found = names.split('\0');
        found.removeAll(QByteArray());
        return found;
    }
    return std::nullopt;
}

// Gives the new file the old one's extended attributes (its access list too) and only those. False when one of
// them cannot be given.
bool copyAttributes(const QByteArray& from, int to) {
    const std::optional<QByteArrayList> names =
        attributeNames([&](char* buffer, size_t size) { return ::listxattr(from.constData(), buffer, size); });
    if (!names) {
        return false;
    }
    for (const QByteArray& name : *names) {
        const ssize_t size = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        QByteArray value(qMax<ssize_t>(size, 0), Qt::Uninitialized);
        if (size < 0 || ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size())) != size ||
            ::fsetxattr(to, name.constData(), value.constData(), size_t(value.size()), 0) != 0) {
            return false;
        }
    }
    // What the new file took from its folder (a default access list) and the old one did not have goes.
    const std::optional<QByteArrayList> made =
        attributeNames([&](char* buffer, size_t size) { return ::flistxattr(to, buffer, size); });
    if (!made) {
        return false;
    }
    for (const QByteArray& name : *made) {
        if (!names->contains(name) && ::fremovexattr(to, name.constData()) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the new file the old one's owner and group, attributes and mode. False when one cannot be given (an owner
// or a group the user may not give a file to). The mode comes last: a change of owner clears the set-id bits.
bool takeIdentity(int descriptor, const QByteArray& old, const struct stat& oldInfo) {
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) {
        return false;
    }
    if ((made.st_uid != oldInfo.st_uid || made.st_gid != oldInfo.st_gid) &&
        ::fchown(descriptor, oldInfo.st_uid, oldInfo.st_gid) != 0) {
        return false;
    }
    return copyAttributes(old, descriptor) && ::fchmod(descriptor, oldInfo.st_mode & 07777) == 0;
}

// Writes all the bytes from the start of the file; false with errno set when a write fails, and then how many were
// written before it in *reached.
bool writeAll(int descriptor, const char* data, qsizetype size, qsizetype* reached = nullptr) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t written = ::pwrite(descriptor, data + done, size_t(size - done), off_t(done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            break;
        }
        done += written;
    }
    if (reached) {
        *reached = done;
    }
    return done == size;
}

// Writes the bytes into the file itself: its old text first goes to the private file beside it (backup), synced,
// and comes back when the new text cannot be written whole. Gives 0 when written, the system's error when the old
// text is as it was, and the error negated when it could not be put back either (its copy must then stay).
int writeInPlace(const QByteArray& name, const struct stat& oldInfo, const QByteArray& bytes, int backup,
                 const std::function<void(WriteStep, int)>& report) {
    const int descriptor = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return errno;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || info.st_dev != oldInfo.st_dev || info.st_ino != oldInfo.st_ino) {
        ::close(descriptor);
        return EAGAIN; // another file took its name in between
    }
    const auto failed = [descriptor](int systemError) {
        ::close(descriptor);
        return systemError;
    };
    // The old text, read whole as a page file is read, and kept on the disk beside the file before the file is
    // touched. A file cut short in between was changed by someone else.
    QFile reader;
    QByteArray old;
    errno = 0;
    if (reader.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        old = reader.read(info.st_size);
    }
    if (reader.error() != QFileDevice::NoError || old.size() != info.st_size) {
        return failed(errno != 0 ? errno : EAGAIN);
    }
    if (::fchmod(backup, 0600) != 0 || !writeAll(backup, old.constData(), old.size()) || ::fsync(backup) != 0) {
        return failed(errno);
    }
    report(WriteStep::BackupSynced, backup);
    // The new text goes over the old from the start, so a failure has changed only what it reached, and putting
    // that back needs no more room than the old text took.
    qsizetype reached = 0;
    int systemError = writeAll(descriptor, bytes.constData(), bytes.size(), &reached) ? 0 : errno;
    if (systemError == 0 && bytes.size() < old.size()) {
        reached = old.size();
        if (::ftruncate(descriptor, bytes.size()) != 0) {
            systemError = errno;
        }
    }
    if (systemError == 0 && ::fsync(descriptor) != 0) {
        systemError = errno;
        reached = old.size();
    }
    if (systemError == 0) {
        report(WriteStep::FileSynced, descriptor);
        ::close(descriptor); // the text is on the disk already
        return 0;
    }
    const qsizetype back = qMin(reached, old.size());
    const bool restored = writeAll(descriptor, old.constData(), back) && ::ftruncate(descriptor, old.size()) == 0 &&
                          ::fsync(descriptor) == 0;
    ::close(descriptor);
    return restored ? systemError : -systemError;
}

// Keeps a replacement or a removal in the folder on the disk.
void syncFolder(const QByteArray& folder, const std::function<void(WriteStep, int)>& report) {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        if (::fsync(descriptor) == 0) {
            report(WriteStep::FolderSynced, descriptor);
        }
        ::close(descriptor);
    }
}

} // namespace

QString Decode(const QByteArray& bytes, bool* isText) {
    if (isText) {
        *isText = true;
    }
    // A byte-order mark decides.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QStringDecoder(QStringConverter::Utf8).decode(QByteArrayView(bytes).sliced(3));
    }
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4))) {
        return QStringDecoder(QStringConverter::Utf32LE).decode(QByteArrayView(bytes).sliced(4));
    }
    if (bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4))) {
        return QStringDecoder(QStringConverter::Utf32BE).decode(QByteArrayView(bytes).sliced(4));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return QStringDecoder(QStringConverter::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return QStringDecoder(QStringConverter::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.contains('\0')) {
        if (isText) {
            *isText = false;
        }
        return QString();
    }
    const QByteArray charset = declaredCharset(bytes);
    if (charset == "windows-1252" || charset == "cp1252" || charset == "iso-8859-1" || charset == "latin1" ||
        charset == "us-ascii") {
        // Browsers read all of these as Windows-1252.
        return decodeWindows1252(bytes);
    }
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8" && !declaresWideUnicode(charset)) {
        QStringDecoder named(charset.constData(), QStringConverter::Flag::Stateless);
        if (named.isValid()) {
            const QString text = named.decode(bytes);
            if (!named.hasError()) {
                return text;
            }
        }
    }
    if (std::optional<QString> utf8 = decodeWith(QStringConverter::Utf8, bytes)) {
        return *utf8;
    }
    return decodeWindows1252(bytes);
}

ReadResult Read(const QString& path) {
    ReadResult result;
    result.status = ReadResult::Status::NotText;
    const int descriptor = openRegularFile(path);
    if (descriptor < 0) {
        if (const int systemError = errno; systemError != 0) {
            result.status = ReadResult::Status::Unreadable;
            result.errorNumber = systemError;
            result.error = systemMessage(systemError);
        }
        return result;
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return result;
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const int systemError = errno;
        result.status = ReadResult::Status::Failed;
        result.errorNumber = systemError;
        result.error = systemError != 0 ? systemMessage(systemError) : file.errorString();
        return result;
    }
    bool isText = true;
    result.text = Decode(bytes, &isText);
    result.status = isText ? ReadResult::Status::Ok : ReadResult::Status::NotText;
    return result;
}

WriteResult Write(const QString& path, const QString& text) {
    return WriteBytes(path, text.toUtf8());
}

WriteResult WriteBytes(const QString& path, const QByteArray& bytes, const WriteObserver& observer) {
    WriteResult result;
    auto fail = [&](int systemError) {
        result.errorNumber = systemError;
        result.error = systemMessage(systemError);
        return result;
    };
    const auto report = [&](WriteStep step, int descriptor) {
        if (observer) {
            observer(step, descriptor);
        }
    };
    const QFileInfo given(path);
    if (given.isDir()) {
        return fail(EISDIR);
    }
    // A link is saved through: the file it names is written, or made when it is not there, and the link stays.
    const std::optional<QByteArray> resolved = linkTarget(QFile::encodeName(given.absoluteFilePath()));
    if (!resolved) {
        return fail(ELOOP);
    }
    const QByteArray& targetName = *resolved;
    const qsizetype slash = targetName.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? targetName.left(slash) : QByteArray("/");
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode)) {
        return fail(EISDIR);
    }
    // Nothing but a regular file is replaced or opened: opening a named pipe would wait for a reader.
    if (replacing && !S_ISREG(old.st_mode)) {
        result.error = QStringLiteral("The file chosen is %1, not a regular file, so nothing was written to it.")
                           .arg(fileKind(old.st_mode));
        return result;
    }
    // A file the user may not write to is not replaced behind its back.
    if (replacing && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    // The old file is never cut short by a write that fails half-way (a full disk): either a complete new file
    // replaces it, or its text is first kept in this new file. Its name is short, so a name the file system takes
    // for the page leaves room for it, and it is created new, never over a file that is there.
    int descriptor = -1;
    QByteArray temporary;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        temporary = folder + "/.lumivra-" +
                    QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36).rightJustified(5, '0');
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        const int systemError = errno;
        fail(systemError);
        if ((systemError == EACCES || systemError == EPERM || systemError == EROFS) && given.isFile() &&
            given.isWritable()) {
            // The file itself could be written, so the user would not otherwise see why the save was refused.
            result.error += QStringLiteral(" (the folder does not allow a new file in it, and the old file is "
                                           "changed only with a new file or a copy of it beside it, so it was left "
                                           "unchanged)");
        }
        return result;
    }
    auto discard = [&](int systemError) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        return fail(systemError);
    };
    // A file with other names would keep the old text under them, and one whose owner, group, access list or
    // attributes the new file cannot take would change who may use it: such a file is written itself.
    if (replacing && (old.st_nlink > 1 || !takeIdentity(descriptor, targetName, old))) {
        const int systemError = writeInPlace(targetName, old, bytes, descriptor, report);
        ::close(descriptor);
        if (systemError == 0) {
            ::unlink(temporary.constData());
            syncFolder(folder, report);
            result.ok = true;
            return result;
        }
        if (systemError > 0) {
            ::unlink(temporary.constData());
            return fail(systemError);
        }
        // The old text could not be put back: its copy stays, and the user is told where.
        fail(-systemError);
        result.error +=
            QStringLiteral(" (the old text could not be put back; it is kept in %1)").arg(QFile::decodeName(temporary));
        return result;
    }
    if (!writeAll(descriptor, bytes.constData(), bytes.size())) {
        return discard(errno);
    }
    // The new file is on the disk before it replaces the old one, or not at all.
    if (::fsync(descriptor) != 0) {
        return discard(errno);
    }
    report(WriteStep::FileSynced, descriptor);
    if (::close(descriptor) != 0) {
        const int systemError = errno;
        ::unlink(temporary.constData());
        return fail(systemError);
    }
    if (::rename(temporary.constData(), targetName.constData()) != 0) {
        const int systemError = errno;
        ::unlink(temporary.constData());
        return fail(systemError);
    }
    report(WriteStep::Replaced, -1);
    syncFolder(folder, report);
    result.ok = true;
    return result;
}

std::optional<QString> WriteTarget(const QString& path) {
    const std::optional<QByteArray> target = linkTarget(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
    return target ? std::optional<QString>(QFile::decodeName(*target)) : std::nullopt;
}

QString SpecialFileKind(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? fileKind(info.st_mode) : QString();
}

QString SaveFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("There was a problem saving your file.  It may be locked or you do not have permission to "
                          "save here.") +
           lineEnd + failureCause(errorNumber, error);
}

QString PrintFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("There was a problem printing to your PDF file, so it was not written.") + lineEnd +
           failureCause(errorNumber, error);
}

QString ReadFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("The selected file could not be read.") + lineEnd + failureCause(errorNumber, error);
}

} // namespace PageFile
