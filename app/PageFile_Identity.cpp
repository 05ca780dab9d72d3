#include "PageFile_Parts.h"

#include <optional>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace PageFile::Parts {

namespace {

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

// The inode flags a file keeps across a save: those its owner may set (chattr's letters), but for the two that
// forbid the write itself (immutable, append only), with no-copy-on-write and data journaling. Others (extents,
// inline data) are the file system's own.
constexpr int KeptFlags =
    (FS_FL_USER_MODIFIABLE & ~(FS_IMMUTABLE_FL | FS_APPEND_FL)) | FS_NOCOW_FL | FS_JOURNAL_DATA_FL;

} // namespace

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

} // namespace PageFile::Parts
