#include "PageFile.h"

#include "ZiziruduHTMLExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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

WriteResult WriteBytes(const QString& path, const QByteArray& bytes) {
    WriteResult result;
    auto fail = [&](int systemError) {
        result.errorNumber = systemError;
        result.error = systemMessage(systemError);
        return result;
    };
    const QFileInfo given(path);
    if (given.isDir()) {
        return fail(EISDIR);
    }
    // A link is saved through: the file it points to is replaced, the link stays.
    const QString target = given.isSymLink() && given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    const qsizetype slash = targetName.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? targetName.left(slash) : QByteArray("/");
    // The new file takes the old one's permissions; a new page gets the usual ones (less the umask).
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    // A file the user may not write to is not replaced behind its back.
    if (replacing && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    // No writing in place: the old file would be left cut short when a write fails half-way (a full disk), and it
    // must stay whole whatever happens to the new one. The new file's name is short, so a name the file system takes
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
                                           "replaced only by a complete new one, so it was left unchanged)");
        }
        return result;
    }
    auto discard = [&](int systemError) {
        ::close(descriptor);
        ::unlink(temporary.constData());
        return fail(systemError);
    };
    if (replacing && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
        return discard(errno);
    }
    // Each write reaches the file at once and its failure (a full disk, a size limit) is seen.
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return discard(errno);
        }
        data += written;
        left -= written;
    }
    // The new file is on the disk before it replaces the old one, or not at all.
    if (::fsync(descriptor) != 0) {
        return discard(errno);
    }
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
    // The replacement itself is kept on the disk with the folder.
    const int folderDescriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    result.ok = true;
    return result;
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
