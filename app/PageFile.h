#pragma once

#include <QString>

// Reading a page file into text without corrupting its characters, and writing a page safely.
namespace PageFile {

struct ReadResult {
    enum class Status { Ok, NotText, Failed };
    Status status = Status::Failed;
    QString text;
    QString error; // the system's message when reading failed
};

// Decodes by the byte-order mark, else the charset the page declares, else UTF-8 when the bytes are valid
// UTF-8, else Windows-1252. Bytes with NUL in them (without a UTF-16 or UTF-32 mark) are not text.
ReadResult Read(const QString& path);
QString Decode(const QByteArray& bytes, bool* isText = nullptr);

struct WriteResult {
    bool ok = false;
    int errorNumber = 0;
    QString error;
};

// Writes the text as UTF-8 followed by one line end; the old file stays whole until the new one is complete.
WriteResult Write(const QString& path, const QString& text, const QString& lineEnd);

} // namespace PageFile
