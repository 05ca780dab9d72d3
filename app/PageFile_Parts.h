#pragma once

// The parts of reading and writing page files that PageFile's own files share, each defined in the file of its job:
// PageFile_Read.cpp reads, PageFile_Links.cpp follows links with their checks, PageFile_Identity.cpp gives a new file
// what the old one carries besides its text, PageFile_InPlace.cpp writes a file in place, PageFile_FolderAccess.cpp
// finds the mode a new file takes in its folder, and PageFile.cpp writes the new file that replaces the old one and
// words the failures. For those files only.
#include "PageFile.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PageFile::Parts {

// The system's text for its error number (PageFile.cpp, as the next two).
QString systemMessage(int errorNumber);
// What the mode names when it is no regular file nor a folder: "a named pipe (FIFO)", "a character device", "a block
// device" or "a socket"; else an empty text.
QString fileKind(mode_t mode);
// Writes all the bytes from the start of the file; false with errno set when a write fails, and then how many were
// written before it in *reached.
bool writeAll(int descriptor, const char* data, qsizetype size, qsizetype* reached = nullptr);

// Reads from where the file stands, expecting the size, but never more than one byte past the limit
// (PageFile_Read.cpp).
QByteArray readAtMost(QFile& file, qint64 expected, qint64 limit);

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

// Finds the destination of a write to the absolute path (PageFile_Links.cpp).
void followLinks(const QByteArray& absolute, Destination& to);

// Why a write cannot reach its file: the system's reason, and the link refused or the folder that is not there
// (PageFile_Links.cpp).
WriteResult unreached(const Destination& to);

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

// Give the new file the old one's inode flags while it is empty, and its owner, group, attributes and mode once its
// bytes are written: false where one cannot be given, and the old file is then written in place
// (PageFile_Identity.cpp).
bool takeFlags(int descriptor, const OldFile& old);
bool takeIdentity(int descriptor, const OldFile& old, const struct stat& oldInfo);

// Writes the bytes into the old file itself, its old text first kept in the private file backup: 0 when written,
// else the system's error, negated where the old text could not be put back (PageFile_InPlace.cpp).
int writeInPlace(const Destination& to, const struct stat& oldInfo, const QByteArray& bytes, int backup,
                 const std::function<void(WriteStep, int)>& report, qint64* tooLarge);

// The mode a new file takes in the destination's folder, its default access list's where it has one
// (PageFile_FolderAccess.cpp).
mode_t newFileMode(const Destination& to);

} // namespace PageFile::Parts
