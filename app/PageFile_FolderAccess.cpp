#include "PageFile_Parts.h"

#include <QRegularExpression>

#include <optional>

#include <sys/stat.h>
#include <sys/xattr.h>

namespace PageFile::Parts {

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

} // namespace PageFile::Parts
