/*
 * Turns what keeps a page from opening into the message the user reads. TooLarge compares a size
 * with the body editor's bound, and ReadProblem maps each status of a file read to no message, a
 * fixed one, TooLarge in bytes, or the read-failure text with the system's error.
 */
#include "PageChecks.h"

#include "PageFile.h"
#include "PageText.h"
#include "ZiziruduEditor.h"

#include <QLocale>

namespace PageChecks {

// The build fails if the two bounds drift apart, so the reader never stops at a size the editor
// would take.
static_assert(PageFile::ReadLimit == ZiziruduEditor::BodyLimit, "a file is read as far as the editor takes a body");

std::optional<QString> TooLarge(qint64 size, const QString& unit) {
    // A size equal to the bound passes: 12,000,000 gives nothing, and 12,000,001 gives the
    // message.
    if (size <= ZiziruduEditor::BodyLimit) {
        return std::nullopt;
    }
    // The sizes as they are: rounded to megabytes, a page just over the bound would be said to be a whole one over.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // %3 appears twice and both take the unit, so a file gives "12,000,001 bytes … 12,000,000
    // bytes".
    return QStringLiteral("This page is too large to open: it is %1 %3, and the page editor takes pages of up to %2 "
                          "%3. The page you have stays as it is.")
        .arg(english.toString(size), english.toString(ZiziruduEditor::BodyLimit), unit);
}

std::optional<QString> ReadProblem(const PageFile::ReadResult& read) {
    switch (read.status) {
    case PageFile::ReadResult::Status::Ok:
        return std::nullopt;
    case PageFile::ReadResult::Status::NotText:
        return QStringLiteral("The selected file is not a text file.");
    case PageFile::ReadResult::Status::TooLarge:
        return TooLarge(read.size, QStringLiteral("bytes"));
    case PageFile::ReadResult::Status::Unreadable:
    case PageFile::ReadResult::Status::Failed:
        // Both failures fall through to the system's reason, its lines ended by the page text's
        // line end.
        break;
    }
    return PageFile::ReadFailureMessage(read.errorNumber, read.error, PageText::EOL());
}

QString Frames() {
    return QStringLiteral("This page is made of frames and holds no body to edit, so it was not opened.");
}

} // namespace PageChecks
