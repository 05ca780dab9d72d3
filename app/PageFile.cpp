#include "PageFile_Parts.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PageFile {

using namespace Parts;

namespace {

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

namespace Parts {

QString systemMessage(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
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

// Writes all the bytes from the start of the file; false with errno set when a write fails, and then how many were
// written before it in *reached.
bool writeAll(int descriptor, const char* data, qsizetype size, qsizetype* reached) {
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

} // namespace Parts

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
