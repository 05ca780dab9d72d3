/*
 * Resolves an absolute path to the folder a write goes to and the name in it, walking it part by
 * part from a descriptor of the root rather than letting the system follow links. followLinks
 * fills a Destination, leaving its folder open and setting its error at the first failure.
 * unreached turns such a Destination into a WriteResult, and WriteTarget runs both to give the
 * path with every link resolved, or the failure.
 */
#include "PageFile_Parts.h"

#include <QFileInfo>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PageFile {

using namespace Parts;

namespace Parts {

void followLinks(const QByteArray& absolute, Destination& to) {
    const auto openRoot = [&] {
        to.folderName = "/";
        return ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    };
    to.folder = openRoot();
    // A leading slash gives an empty first part, which is skipped below: "/a/b" yields "", "a" and
    // "b".
    QByteArrayList pending = absolute.split('/');
    int hops = 0;
    while (to.folder >= 0 && !pending.isEmpty()) {
        const QByteArray part = pending.takeFirst();
        if (part.isEmpty() || part == ".") {
            continue;
        }
        // The last part's name is kept unless it turns out to be a link, in which case the link's
        // target supplies the name.
        if (pending.isEmpty() && part != "..") {
            to.name = part;
        }
        struct stat info {};
        const bool there = ::fstatat(to.folder, part.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (there && S_ISLNK(info.st_mode)) {
            struct stat folder {};
            // More than forty links followed in one walk end it with ELOOP.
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
            // The target's parts go before those still pending, so a relative link is resolved
            // from the folder holding it, and an absolute one restarts from the root below.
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
            // Going up drops the last part but never the root: "/a/b" becomes "/a", and "/a"
            // becomes "/" because the index 0 is raised to 1.
            to.folderName = to.folderName.left(qMax(to.folderName.lastIndexOf('/'), 1));
        } else {
            to.folderName = (to.folderName == "/" ? QByteArray() : to.folderName) + "/" + part;
        }
        if (pending.isEmpty()) {
            to.name.clear(); // the path names a folder
        }
    }
    // Here only a failed opening of the root leaves the folder negative, with errno from that
    // open.
    if (to.folder < 0) {
        to.error = errno;
    }
}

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

} // namespace Parts

std::optional<QString> WriteTarget(const QString& path, WriteResult* failure) {
    Destination to;
    followLinks(QFile::encodeName(QFileInfo(path).absoluteFilePath()), to);
    if (to.error != 0) {
        if (failure) {
            *failure = unreached(to);
        }
        return std::nullopt;
    }
    // An empty name means the path named a folder, so the folder's own name is given.
    return QFile::decodeName(to.name.isEmpty() ? to.folderName : to.inFolder(to.name));
}

} // namespace PageFile
