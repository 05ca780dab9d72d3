#include "PageFile_Parts.h"

#include "PageBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PageFile {

using namespace Parts;

namespace {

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

} // namespace

namespace Parts {

// Reads what the file holds from where it stands, expecting the given size, but never more than one byte past the
// limit, however large the file is or grows: the caller sees that it is more than the limit by the size.
QByteArray readAtMost(QFile& file, qint64 expected, qint64 limit) {
    QByteArray bytes = file.read(qMin(expected, limit) + 1);
    if (bytes.size() > expected && bytes.size() <= limit) {
        bytes += file.read(limit + 1 - bytes.size()); // it grew in between
    }
    return bytes;
}

} // namespace Parts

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
    result.text = PageBytes::Decode(bytes, &isText);
    result.status = isText ? ReadResult::Status::Ok : ReadResult::Status::NotText;
    return result;
}

} // namespace PageFile
