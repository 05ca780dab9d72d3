#pragma once

#include <QString>

// Reading a page file into text without corrupting its characters, and writing a page safely.
namespace PageFile {

struct ReadResult {
    // Unreadable: the file is there but may not be opened for reading; Failed: reading it failed after it opened.
    enum class Status { Ok, NotText, Unreadable, Failed };
    Status status = Status::Failed;
    QString text;
    int errorNumber = 0; // the system's error number, or 0 when the failure has none
    QString error;       // the system's text for that number, else the failure's own text
};

// Decodes by the byte-order mark, else the charset the page declares, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1252. A declared UTF-16 or UTF-32 counts as UTF-8, as in browsers: a page really in either
// has a byte-order mark, or NUL bytes. Bytes with NUL in them (without a UTF-16 or UTF-32 mark) are not text. Only
// a regular file (or a link to one) is read: a FIFO, a device, a folder or nothing at all is not text and is never
// waited on; a file the user may not read, or not reach, is Unreadable with the system's reason.
ReadResult Read(const QString& path);
QString Decode(const QByteArray& bytes, bool* isText = nullptr);

struct WriteResult {
    bool ok = false;
    int errorNumber = 0; // the system's error number, or 0 when the failure has none
    QString error;       // the system's text for that number, else the failure's own text
};

// Writes the text as UTF-8, as it is (an assembled page ends with its own line end), through WriteBytes.
WriteResult Write(const QString& path, const QString& text);
// Writes the bytes to a new file beside the target that replaces it only once every byte is written and synced to
// the disk, so a failed write (a full disk, a size limit) never changes the old file and leaves no new one. Where no
// such file can be made (a folder the user may not write to), nothing is written and the failure says why, even when
// the old file itself could be written over.
WriteResult WriteBytes(const QString& path, const QByteArray& bytes);

// The message that tells the user a save failed, its lines ended with lineEnd: "Error (number) text" when the
// failure has a system error number, else "Error: text".
QString SaveFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a PDF file that printing could not write.
QString PrintFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a file that could not be read.
QString ReadFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);

} // namespace PageFile
