#include "PageFile.h"

#include "ZiziruduHTMLExporter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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
    // QSaveFile turns a folder down with a text of its own and no system error; the system has one for it.
    if (QFileInfo(path).isDir()) {
        result.errorNumber = EISDIR;
        result.error = systemMessage(EISDIR);
        return result;
    }
    // No direct-write fallback: writing over the target in place would leave it cut short when the write fails
    // half-way (a full disk), and the old file must stay whole whatever happens to the new one.
    QSaveFile file(path);
    auto fail = [&]() {
        // The system's error number and text where the failing call set one; Qt's own error codes mean nothing
        // to the user, so a failure without a system error shows its text alone.
        const int systemError = errno;
        result.errorNumber = systemError;
        result.error = systemError != 0 ? systemMessage(systemError) : file.errorString();
        file.cancelWriting();
        return result;
    };
    errno = 0;
    // Unbuffered, each write reaches the file at once and its failure is seen: a buffer is written out by commit(),
    // which loses the error of that write (a full disk, a size limit) and puts the cut-short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int systemError = errno;
        fail();
        const QFileInfo target(path);
        if ((systemError == EACCES || systemError == EPERM) && target.isFile() && target.isWritable()) {
            // The file itself could be written, so the user would not otherwise see why the save was refused.
            result.error += QStringLiteral(" (the folder does not allow a new file in it, and the old file is "
                                           "replaced only by a complete new one, so it was left unchanged)");
        }
        return result;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        return fail();
    }
    // commit() ignores a failed sync; the new file is on the disk before it replaces the old one, or not at all.
    errno = 0;
    if (::fsync(file.handle()) != 0) {
        return fail();
    }
    errno = 0;
    if (!file.commit()) {
        return fail();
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
