#pragma once

#include <QString>

#include <functional>
#include <optional>

// Reading a page file into text without corrupting its characters, and writing a page safely.
namespace PageFile {

// The most a page file may hold to be read (bytes): what the body editor takes in (ZiziruduEditor::BodyLimit, which
// the window's page checks hold it to; the file reader stands without the editor).
inline constexpr qint64 ReadLimit = 12'000'000;
// The most an old file written over in place may hold, as its text is held to be put back: a page at the body
// editor's bound, of three-byte characters, with its head (or the new text's size, when that is more).
inline constexpr qint64 KeptTextLimit = 4 * ReadLimit;

struct ReadResult {
    // Unreadable: the file is there but may not be opened for reading; Failed: reading it failed after it opened;
    // TooLarge: the file opened holds more than ReadLimit bytes, and size says how many (nothing more is read).
    enum class Status { Ok, NotText, Unreadable, Failed, TooLarge };
    Status status = Status::Failed;
    QString text;
    qint64 size = 0;
    int errorNumber = 0; // the system's error number, or 0 when the failure has none
    QString error;       // the system's text for that number, else the failure's own text
};

// Reads the file's bytes and decodes them as PageBytes::Decode does (bytes that are not text are NotText). Only a
// regular file (or a link to one) is read: a FIFO, a device, a folder or nothing at all is not text and is never
// waited on; a file the user may not read, or not reach, is Unreadable with the system's reason. Its size is that of
// the file opened, and never more than ReadLimit bytes are read.
ReadResult Read(const QString& path);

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
// - a new file beside the target, private from the first instant, replaces it only once every byte is written and
//   synced to the disk (then the folder is synced), after taking the old file's inode flags (chattr's) while empty
//   and, once its bytes are written, its owner, group, mode (set-id bits too), access list and other extended
//   attributes (capabilities too), or a new file's mode;
// - where the new file cannot take all of them (an owner the user may not give, a flag) or the file has other names
//   (hard links), the file itself is written, after its old text (of at most KeptTextLimit bytes, or the new text's
//   size) was copied to a private file beside it and synced; a failure puts the old text back; the set-id bits and
//   capabilities the write took are given back. Killed in the middle of that, the file may hold new text then old,
//   and the old text is whole in that file, named ".lumivra-" and five letters or digits;
// - a link is written through and stays; the file a dangling link names is made. A link in a folder that others may
//   write to (sticky or not) is refused with the reason unless it is the user's or the folder owner's. A name that is
//   not a regular file (a named pipe, a device, a socket) is refused with the reason and never opened.
// Where no file can be made beside the target (a folder the user may not write to), nothing is written and the
// failure says why, even when the old file itself could be written over.
WriteResult WriteBytes(const QString& path, const QByteArray& bytes, const WriteObserver& observer = {});

// The name a write to the path goes to, found as WriteBytes finds it: through every link, whether or not a file is
// there at the end. Nothing where WriteBytes would not get that far: links that go round, a folder on the way that
// is missing, or a link another user made in a folder others may write to; failure, when given, then says why in
// WriteBytes' words (the folder that is missing, or the link refused).
std::optional<QString> WriteTarget(const QString& path, WriteResult* failure = nullptr);

// What the path names, through any links, when that is neither a regular file nor a folder nor nothing: "a named
// pipe (FIFO)", "a character device", "a block device" or "a socket"; else an empty text. Such a file is never
// written, nor opened: a named pipe would wait for a reader.
QString SpecialFileKind(const QString& path);

// "Error (number) text" when the failure has a system error number, else "Error: text": the last line of the
// messages below, and of the print dialog's refusal of a file.
QString FailureCause(int errorNumber, const QString& error);
// The message that tells the user a save failed, its lines ended with lineEnd, the last one FailureCause's.
QString SaveFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a PDF file that printing could not write.
QString PrintFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);
// The same for a file that could not be read.
QString ReadFailureMessage(int errorNumber, const QString& error, const QString& lineEnd);

} // namespace PageFile
