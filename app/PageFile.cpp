#include "PageFile.h"

#include "ZiziruduHTMLReader.h"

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
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PageFile {

namespace {

QString decodeWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        *out++ = ZiziruduHTMLReader::Windows1252Character(static_cast<quint8>(byte));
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

// Where a write goes: the folder, held open, and the name in it, with every link on the way followed (relative ones
// from the link's folder) whether or not a file is there at the end. Each folder on the way is opened without
// following a link, so one swapped in after it was looked at is not gone through. A link in a folder that others
// may write to (its group, as a group's shared folder, or everyone), sticky or not, is followed only when it is the
// user's own or the folder owner's, as the system does in a sticky one where it protects such links, whatever the
// machine's setting: another user may make any name there.
struct Destination {
    int folder = -1;       // the folder, opened for finding names in it only
    QByteArray folderName; // its name, with no link in it
    QByteArray name;       // the file's name in the folder: not a link (or nothing) when it was looked at
    int error = 0;         // ELOOP, the system's error, or EACCES with refusedLink set
    QByteArray refusedLink;
    QByteArray missingFolder; // with ENOENT: the folder on the way that is not there
    QByteArray inFolder(const QByteArray& file) const { return (folderName == "/" ? "" : folderName) + "/" + file; }
    Destination() = default;
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;
    ~Destination() {
        if (folder >= 0) {
            ::close(folder);
        }
    }
};

void followLinks(const QByteArray& absolute, Destination& to) {
    const auto openRoot = [&] {
        to.folderName = "/";
        return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    to.folder = openRoot();
    QByteArrayList pending = absolute.split('/');
    int hops = 0;
    while (to.folder >= 0 && !pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".") {
            continue;
        }
        if (pending.isEmpty() && part != "..") {
            to.name = part;
        }
        struct stat info {};
        const bool there = ::fstatat(to.folder, part.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && S_ISLNK(info.st_mode)) {
            struct stat folder {};
            if (++hops > 40) {
                to.error = ELOOP;
                return;
            }
            if (::fstat(to.folder, &folder) != 0) {
                to.error = errno;
                return;
            }
            if ((folder.st_mode & (S_IWGRP | S_IWOTH)) && info.st_uid != ::geteuid() && info.st_uid != folder.st_uid) {
                to.error = EACCES;
                to.refusedLink = (to.folderName == "/" ? QByteArray() : to.folderName) + "/" + part;
                return;
            }
            QByteArray link(PATH_MAX, Qt::Uninitialized);
            const ssize_t length = ::readlinkat(to.folder, part.constData(), link.data(), size_t(link.size()));
            if (length < 0) {
                to.error = errno;
                return;
            }
            link.truncate(length);
            pending = link.split('/') + pending;
            to.name.clear();
            if (link.startsWith('/')) {
                ::close(to.folder);
                to.folder = openRoot();
            }
            continue;
        }
        if (pending.isEmpty() && part != "..") {
            return; // the file itself, or the name it is made under
        }
        // A folder on the way; a missing one makes the save fail where the file is made.
        const int next = ::openat(to.folder, part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            to.error = errno;
            if (to.error == ENOENT) {
                to.missingFolder = to.inFolder(part);
            }
            return;
        }
        ::close(to.folder);
        to.folder = next;
        if (part == "..") {
            to.folderName = to.folderName.left(qMax(to.folderName.lastIndexOf('/'), 1));
        } else {
            to.folderName = (to.folderName == "/" ? QByteArray() : to.folderName) + "/" + part;
        }
        if (pending.isEmpty()) {
            to.name.clear(); // the path names a folder
        }
    }
    if (to.folder < 0) {
        to.error = errno;
    }
}

// Why a write cannot reach its file: the system's reason, and the link refused or the folder that is not there.
WriteResult unreached(const Destination& to) {
    WriteResult result;
    result.errorNumber = to.error;
    result.error = systemMessage(to.error);
    if (!to.refusedLink.isEmpty()) {
        result.error += QStringLiteral(" (%1 is a link another user made in a folder others may write to, so it was "
                                       "not followed and nothing was written)")
                            .arg(QFile::decodeName(to.refusedLink));
    } else if (!to.missingFolder.isEmpty()) {
        result.error += QStringLiteral(" (the folder %1 is not there)").arg(QFile::decodeName(to.missingFolder));
    }
    return result;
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
bool copyAttributes(int from, int to) {
    const std::optional<QByteArrayList> names =
        attributeNames([&](char* buffer, size_t size) { return ::flistxattr(from, buffer, size); });
    if (!names) {
        return false;
    }
    for (const QByteArray& name : *names) {
        const ssize_t size = ::fgetxattr(from, name.constData(), nullptr, 0);
        QByteArray value(qMax<ssize_t>(size, 0), Qt::Uninitialized);
        if (size < 0 || ::fgetxattr(from, name.constData(), value.data(), size_t(value.size())) != size ||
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

// The old file, held open to read what it carries besides its text (by its descriptor, however long its path), so
// that all the new file takes is from the one file; -1 when another file has taken its name since it was looked at
// or it cannot be opened. It is opened for writing where the user may not read it, which changes nothing without a
// write.
struct OldFile {
    int descriptor = -1;
    OldFile(const Destination& to, const struct stat& oldInfo) {
        for (const int access : {O_RDONLY, O_WRONLY}) {
            descriptor =
                ::openat(to.folder, to.name.constData(), access | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
            if (descriptor >= 0 || errno != EACCES) {
                break;
            }
        }
        struct stat info {};
        if (descriptor >= 0 &&
            (::fstat(descriptor, &info) != 0 || info.st_dev != oldInfo.st_dev || info.st_ino != oldInfo.st_ino)) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    OldFile(const OldFile&) = delete;
    OldFile& operator=(const OldFile&) = delete;
    ~OldFile() {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
};

// The inode flags a file keeps across a save: those its owner may set (chattr's letters), but for the two that
// forbid the write itself (immutable, append only), with no-copy-on-write and data journaling. Others (extents,
// inline data) are the file system's own.
constexpr int KeptFlags =
    (FS_FL_USER_MODIFIABLE & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | FS_NOCOW_FL | FS_JOURNAL_DATA_FL;

// Gives the new file, still empty (some flags take only then), the old one's inode flags, and takes off those it
// took from its folder that the old one did not have. True where the file system keeps none. False when the old
// file cannot be opened to read them, or one cannot be given.
bool takeFlags(int descriptor, const OldFile& old) {
    if (old.descriptor < 0) {
        return false;
    }
    int oldFlags = 0;
    if (::ioctl(old.descriptor, FS_IOC_GETFLAGS, &oldFlags) != 0) {
        const int systemError = errno;
        return systemError == ENOTTY || systemError == ENOTSUP || systemError == EINVAL;
    }
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) {
        return false;
    }
    const int wanted = (flags & ~KeptFlags) | (oldFlags & KeptFlags);
    return wanted == flags || ::ioctl(descriptor, FS_IOC_SETFLAGS, &wanted) == 0;
}

// Gives the new file the old one's owner and group, attributes and mode, once its bytes are written: a write clears
// the set-id bits (for a writer without the right to keep them) and a file's capabilities (for any writer). False
// when one cannot be given (an owner or a group the user may not give a file to). The mode comes last: a change of
// owner clears the set-id bits too.
bool takeIdentity(int descriptor, const OldFile& old, const struct stat& oldInfo) {
    struct stat made {};
    if (::fstat(descriptor, &made) != 0) {
        return false;
    }
    if ((made.st_uid != oldInfo.st_uid || made.st_gid != oldInfo.st_gid) &&
        ::fchown(descriptor, oldInfo.st_uid, oldInfo.st_gid) != 0) {
        return false;
    }
    return old.descriptor >= 0 && copyAttributes(old.descriptor, descriptor) &&
           ::fchmod(descriptor, oldInfo.st_mode & 07777) == 0;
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

// Reads what the file holds from where it stands, expecting the given size, but never more than one byte past the
// limit, however large the file is or grows: the caller sees that it is more than the limit by the size.
QByteArray readAtMost(QFile& file, qint64 expected, qint64 limit) {
    QByteArray bytes = file.read(qMin(expected, limit) + 1);
    if (bytes.size() > expected && bytes.size() <= limit) {
        bytes += file.read(limit + 1 - bytes.size()); // it grew in between
    }
    return bytes;
}

// The capabilities a file gives the program it holds, which any write takes from it; empty when it has none.
QByteArray capabilities(int descriptor) {
    QByteArray value(64, Qt::Uninitialized);
    const ssize_t size = ::fgetxattr(descriptor, "security.capability", value.data(), size_t(value.size()));
    return size > 0 ? value.left(size) : QByteArray();
}

// Gives a file written in place back what the write took from it: its capabilities and set-id bits. Where the user
// may not give them (another owner's file), the system's clearing stands.
void giveBackPrivileges(int descriptor, const struct stat& oldInfo, const QByteArray& capabilities) {
    if (!capabilities.isEmpty()) {
        ::fsetxattr(descriptor, "security.capability", capabilities.constData(), size_t(capabilities.size()), 0);
    }
    struct stat now {};
    if (::fstat(descriptor, &now) == 0 && (now.st_mode & 07777) != (oldInfo.st_mode & 07777)) {
        ::fchmod(descriptor, oldInfo.st_mode & 07777);
    }
}

// Writes the bytes into the file itself: its old text first goes to the private file beside it (backup), synced,
// and comes back when the new text cannot be written whole. Gives 0 when written, the system's error when the old
// text is as it was, and the error negated when it could not be put back either (its copy must then stay). An old
// text over the limit is not read: EFBIG, with *tooLarge set to its size.
int writeInPlace(const Destination& to, const struct stat& oldInfo, const QByteArray& bytes, int backup,
                 const std::function<void(WriteStep, int)>& report, qint64* tooLarge) {
    const int descriptor =
        ::openat(to.folder, to.name.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return errno == ELOOP ? EAGAIN : errno; // a link took its name in between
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
    // The old text is held whole to be put back, so a file grown past what a page can be is not taken on.
    const qint64 limit = qMax<qint64>(KeptTextLimit, bytes.size());
    if (info.st_size > limit) {
        *tooLarge = info.st_size;
        return failed(EFBIG);
    }
    // The old text, read as a page file is read, and kept on the disk beside the file before the file is touched. A
    // file cut short or grown in between was changed by someone else.
    QFile reader;
    QByteArray old;
    errno = 0;
    if (reader.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        old = readAtMost(reader, info.st_size, limit);
    }
    if (reader.error() != QFileDevice::NoError || old.size() != info.st_size) {
        return failed(errno != 0 ? errno : EAGAIN);
    }
    if (::ftruncate(backup, 0) != 0 || !writeAll(backup, old.constData(), old.size()) || ::fsync(backup) != 0) {
        return failed(errno);
    }
    report(WriteStep::BackupSynced, backup);
    const QByteArray privileges = capabilities(descriptor);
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
    if (systemError == 0) {
        giveBackPrivileges(descriptor, info, privileges);
        if (::fsync(descriptor) != 0) {
            systemError = errno;
            reached = old.size();
        }
    }
    if (systemError == 0) {
        report(WriteStep::FileSynced, descriptor);
        ::close(descriptor); // the text is on the disk already
        return 0;
    }
    const qsizetype back = qMin(reached, old.size());
    const bool restored = writeAll(descriptor, old.constData(), back) && ::ftruncate(descriptor, old.size()) == 0;
    giveBackPrivileges(descriptor, info, privileges);
    const bool synced = restored && ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced ? systemError : -systemError;
}

// The mode a new file has in the folder: the usual mode less the umask, or where the folder has a default access
// list, what that list lets through. The file is made private and given it once its bytes are written. The list is
// read from the folder held open, through the name the system gives its descriptor (one held to find names in it
// takes no attribute call of its own), so a folder whose path is longer than a name may be has its list read too.
mode_t newFileMode(const Destination& to) {
    QByteArray list(4096, Qt::Uninitialized);
    const QByteArray folder = "/proc/self/fd/" + QByteArray::number(to.folder);
    const ssize_t size = ::getxattr(folder.constData(), "system.posix_acl_default", list.data(), size_t(list.size()));
    if (size >= 4) {
        // The entries after the format's version: a tag and rights of 16 bits each, and an id of 32, little-endian.
        mode_t owner = 0;
        mode_t group = 0;
        mode_t others = 0;
        std::optional<mode_t> mask;
        for (ssize_t at = 4; at + 8 <= size; at += 8) {
            const auto tag = quint16(quint8(list.at(at)) | quint8(list.at(at + 1)) << 8);
            const auto rights = mode_t(quint8(list.at(at + 2)) & 7);
            switch (tag) {
            case 0x01:
                owner = rights;
                break;
            case 0x04:
                group = rights;
                break;
            case 0x10:
                mask = rights;
                break;
            case 0x20:
                others = rights;
                break;
            default:
                break;
            }
        }
        return 0666 & (owner << 6 | mask.value_or(group) << 3 | others);
    }
    // The process's umask, read without changing it (which would race with other threads making files).
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        static const QRegularExpression line(QStringLiteral("^Umask:\\s*([0-7]+)"),
                                             QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        if (match.hasMatch()) {
            return 0666 & ~mode_t(match.captured(1).toUInt(nullptr, 8));
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// Keeps a replacement or a removal in the folder on the disk.
void syncFolder(const Destination& to, const std::function<void(WriteStep, int)>& report) {
    const int descriptor = ::openat(to.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    // The size of the file opened, not of whatever had the name before; one that grows as it is read is no larger
    // in memory than the limit.
    errno = 0;
    const qint64 size = file.size();
    const QByteArray bytes = size > ReadLimit ? QByteArray() : readAtMost(file, size, ReadLimit);
    if (file.error() != QFileDevice::NoError) {
        const int systemError = errno;
        result.status = ReadResult::Status::Failed;
        result.errorNumber = systemError;
        result.error = systemError != 0 ? systemMessage(systemError) : file.errorString();
        return result;
    }
    if (size > ReadLimit || bytes.size() > ReadLimit) {
        result.status = ReadResult::Status::TooLarge;
        result.size = qMax<qint64>(size, bytes.size());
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
    Destination to;
    followLinks(QFile::encodeName(given.absoluteFilePath()), to);
    if (to.error != 0) {
        return unreached(to);
    }
    if (to.name.isEmpty()) {
        return fail(EISDIR);
    }
    struct stat old {};
    const bool replacing = ::fstatat(to.folder, to.name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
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
    if (replacing && ::faccessat(to.folder, to.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
        return fail(errno);
    }
    // The old file is never cut short by a write that fails half-way (a full disk): either a complete new file
    // replaces it, or its text is first kept in this new file. Its name is short, so a name the file system takes
    // for the page leaves room for it, and it is created new, never over a file that is there, and private: the new
    // text and the old are no one else's to read before the file has its mode.
    int descriptor = -1;
    QByteArray temporary;
    for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        temporary = ".lumivra-" +
                    QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 36).rightJustified(5, '0');
        descriptor =
            ::openat(to.folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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
    const auto removeTemporary = [&] { ::unlinkat(to.folder, temporary.constData(), 0); };
    auto discard = [&](int systemError) {
        ::close(descriptor);
        removeTemporary();
        return fail(systemError);
    };
    // A file with other names would keep the old text under them, and one whose owner, group, access list or
    // attributes the new file cannot take would change who may use it: such a file is written itself.
    const std::optional<OldFile> oldFile = replacing ? std::optional<OldFile>(std::in_place, to, old) : std::nullopt;
    bool inPlace = replacing && (old.st_nlink > 1 || !takeFlags(descriptor, *oldFile));
    if (!inPlace) {
        if (!writeAll(descriptor, bytes.constData(), bytes.size())) {
            return discard(errno);
        }
        inPlace = replacing && !takeIdentity(descriptor, *oldFile, old);
        if (!replacing && ::fchmod(descriptor, newFileMode(to)) != 0) {
            return discard(errno);
        }
    }
    if (inPlace) {
        qint64 tooLarge = -1;
        const int systemError = writeInPlace(to, old, bytes, descriptor, report, &tooLarge);
        ::close(descriptor);
        if (systemError == 0) {
            removeTemporary();
            syncFolder(to, report);
            result.ok = true;
            return result;
        }
        if (systemError > 0) {
            removeTemporary();
            fail(systemError);
            if (tooLarge >= 0) {
                result.error += QStringLiteral(" (the file is %1 bytes, more than a save keeps a copy of to write it "
                                               "in place, so it was left unchanged)")
                                    .arg(tooLarge);
            }
            return result;
        }
        // The old text could not be put back: its copy stays, and the user is told where.
        fail(-systemError);
        result.error += QStringLiteral(" (the old text could not be put back; it is kept in %1)")
                            .arg(QFile::decodeName(to.inFolder(temporary)));
        return result;
    }
    // The new file is on the disk before it replaces the old one, or not at all.
    if (::fsync(descriptor) != 0) {
        return discard(errno);
    }
    report(WriteStep::FileSynced, descriptor);
    if (::close(descriptor) != 0) {
        const int systemError = errno;
        removeTemporary();
        return fail(systemError);
    }
    if (::renameat(to.folder, temporary.constData(), to.folder, to.name.constData()) != 0) {
        const int systemError = errno;
        removeTemporary();
        return fail(systemError);
    }
    report(WriteStep::Replaced, -1);
    syncFolder(to, report);
    result.ok = true;
    return result;
}

std::optional<QString> WriteTarget(const QString& path, WriteResult* failure) {
    Destination to;
    followLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()), to);
    if (to.error != 0) {
        if (failure) {
            *failure = unreached(to);
        }
        return std::nullopt;
    }
    return QFile::decodeName(to.name.isEmpty() ? to.folderName : to.inFolder(to.name));
}

QString SpecialFileKind(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? fileKind(info.st_mode) : QString();
}

QString FailureCause(int errorNumber, const QString& error) {
    return errorNumber != 0 ? QStringLiteral("Error (") + QString::number(errorNumber) + QStringLiteral(") ") + error
                            : QStringLiteral("Error: ") + error;
}

QString SaveFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("There was a problem saving your file.  It may be locked or you do not have permission to "
                          "save here.") +
           lineEnd + FailureCause(errorNumber, error);
}

QString PrintFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("There was a problem printing to your PDF file, so it was not written.") + lineEnd +
           FailureCause(errorNumber, error);
}

QString ReadFailureMessage(int errorNumber, const QString& error, const QString& lineEnd) {
    return QStringLiteral("The selected file could not be read.") + lineEnd + FailureCause(errorNumber, error);
}

} // namespace PageFile
