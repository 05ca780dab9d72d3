#pragma once

#include <QString>

#include <functional>
#include <optional>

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

// The steps of a write that reach the disk, in their order, for whoever wants to see them happen. The descriptor
// is the one just synced (the old text's private copy, the written file, or its folder), or -1 for the replacement.
enum class WriteStep { BackupSynced, FileSynced, Replaced, FolderSynced };
using WriteObserver = std::function<void(WriteStep step, int descriptor)>;

// Writes the text as UTF-8, as it is (an assembled page ends with its own line end), through WriteBytes.
WriteResult Write(const QString& path, const QString& text);
// Writes the bytes so that the file is the same file to everyone afterwards, and a failed write (a full disk, a
// size limit) leaves the old text whole:
// - a new file beside the target replaces it only once every byte is written and synced to the disk (then the
//   folder is synced), after taking the old file's owner, group, mode, access list and other extended attributes;
// - where the new file cannot take all of them (an owner the user may not give) or the file has other names (hard
//   links), the file itself is written, after its old text was copied to a private file beside it and synced; a
//   failure puts the old text back;
// - a link is written through and stays; the file a dangling link names is made. A name that is not a regular file
//   (a named pipe, a device, a socket) is refused with the reason and never opened.
// Where no file can be made beside the target (a folder the user may not write to), nothing is written and the
// failure says why, even when the old file itself could be written over.
WriteResult WriteBytes(const QString& path, const QByteArray& bytes, const WriteObserver& observer = {});

// The name a write to the path goes to, found as WriteBytes finds it: through every link, whether or not a file is
// there at the end. Nothing when the links go round.
std::optional<QString> WriteTarget(const QString& path);

// What the path names, through any links, when that is neither a regular file nor a folder nor nothing: "a named
// pipe (FIFO)", "a character device", "a block device" or "a socket"; else an empty text. Such a file is never
// written, nor opened: a named pipe would wait for a reader.
QString SpecialFileKind(const QString& path);

// The message that tells the user a save failed, its lines ended with lineEnd: "Error (number) text" when the
// failure has a system error number, else "Error: text".
QString SaveFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a PDF file that printing could not write.
QString PrintFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a file that could not be read.
QString ReadFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);

} // namespace PageFile
