#include "PageChecks.h"

#include "PageText.h"
#include "ZiziruduEditor.h"

namespace PageChecks {

std::optional<QString> TooLarge(qint64 size) {
    if (size <= ZiziruduEditor::BodyLimit) {
        return std::nullopt;
    }
    const auto megabytes = [](qint64 bytes) { return QString::number((bytes + 999'999) / 1'000'000); };
    return QStringLiteral("This page is too large to open: it is %1 MB, and the page editor takes pages of up to %2 "
                          "MB. The page you have stays as it is.")
        .arg(megabytes(size), megabytes(ZiziruduEditor::BodyLimit));
}

std::optional<QString> ReadProblem(const PageFile::ReadResult& read) {
    switch (read.status) {
    case PageFile::ReadResult::Status::Ok:
        return std::nullopt;
    case PageFile::ReadResult::Status::NotText:
        return QStringLiteral("The selected file is not a text file.");
    case PageFile::ReadResult::Status::Unreadable:
    case PageFile::ReadResult::Status::Failed:
        break;
    }
    return PageFile::ReadFailureMessage(read.errorNumber, read.error, PageText::EOL());
}

QString Frames() {
    return QStringLiteral("This page is made of frames and holds no body to edit, so it was not opened.");
}

} // namespace PageChecks
