#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Who may use a file, as the system keeps it: owner, group, mode, the extended attributes (its access list among
// them, as system.posix_acl_access) and the inode flags (chattr's), read with the system calls themselves so no tool
// needs to be installed.
struct FileIdentity {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    QMap<QByteArray, QByteArray> attributes;
    int flags = -1; // none where the file system keeps none

    // The file's inode flags, -1 where the file system keeps none (or the file cannot be opened to read them).
    static int flagsOf(int descriptor) {
        int flags = 0;
        return ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 ? flags : -1;
    }
    static int flagsOf(const QString& path) {
        const int descriptor =
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0) {
            return -1;
        }
        const int flags = flagsOf(descriptor);
        ::close(descriptor);
        return flags;
    }

    static FileIdentity of(const QString& path) {
        FileIdentity identity;
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) {
            identity.mode = mode_t(-1);
            return identity;
        }
        identity.owner = info.st_uid;
        identity.group = info.st_gid;
        identity.mode = info.st_mode & 07777;
        QByteArray names(65536, '\0');
        const ssize_t size = ::listxattr(name.constData(), names.data(), size_t(names.size()));
        for (const QByteArray& attribute : names.left(qMax<ssize_t>(size, 0)).split('\0')) {
            if (attribute.isEmpty()) {
                continue;
            }
            QByteArray value(65536, '\0');
            const ssize_t length =
                ::getxattr(name.constData(), attribute.constData(), value.data(), size_t(value.size()));
            identity.attributes.insert(attribute, value.left(qMax<ssize_t>(length, 0)));
        }
        identity.flags = flagsOf(path);
        return identity;
    }

    bool operator==(const FileIdentity&) const = default;

    QString describe() const {
        QString text = QStringLiteral("owner %1 group %2 mode %3 flags %4")
                           .arg(owner)
                           .arg(group)
                           .arg(mode, 4, 8, QLatin1Char('0'))
                           .arg(flags, 0, 16);
        for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it) {
            text +=
                QStringLiteral(" %1=%2").arg(QString::fromLatin1(it.key()), QString::fromLatin1(it.value().toHex()));
        }
        return text;
    }

    // An access list with the owner's, the owning group's and the others' entries from the mode, one named user's
    // entry with the given rights (4 read, 2 write, 1 execute) and a mask that lets them through, in the kernel's
    // own form; a folder's default list (system.posix_acl_default) when named. Gives false with errno set when the
    // file system takes none.
    static bool giveAccessList(const QString& path, uid_t user, int rights,
                               const char* list = "system.posix_acl_access") {
        const QByteArray name = QFile::encodeName(path);
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) {
            return false;
        }
        const auto entry = [](QByteArray& list, uint16_t tag, uint16_t permissions, uint32_t id) {
            for (const uint32_t part : {uint32_t(tag) | uint32_t(permissions) << 16, id}) {
                for (int shift = 0; shift < 32; shift += 8) {
                    list.append(char((part >> shift) & 0xFF));
                }
            }
        };
        const uint32_t none = 0xFFFFFFFF;
        QByteArray entries;
        for (int shift = 0; shift < 32; shift += 8) {
            entries.append(char((2u >> shift) & 0xFF)); // the format's version
        }
        const int groupRights = (info.st_mode >> 3) & 7;
        entry(entries, 0x01, uint16_t((info.st_mode >> 6) & 7), none); // the owner
        entry(entries, 0x02, uint16_t(rights), user);                  // the named user
        entry(entries, 0x04, uint16_t(groupRights), none);             // the owning group
        entry(entries, 0x10, uint16_t(groupRights | rights), none);    // the mask
        entry(entries, 0x20, uint16_t(info.st_mode & 7), none);        // the others
        return ::setxattr(name.constData(), list, entries.constData(), size_t(entries.size()), 0) == 0;
    }
};
