#include "PageFile_Parts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PageFile::Parts {

namespace {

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

} // namespace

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

} // namespace PageFile::Parts
