#pragma once

#include "PageFile.h"

#include <QString>

#include <optional>

// What keeps a page from being opened, each as the message the user reads; none where it may be opened.
namespace PageChecks {

// A page of this many characters (or bytes, of a file: the unit names which) is more than the body editor takes in.
std::optional<QString> TooLarge(qint64 size, const QString& unit);
// The file gave no text.
std::optional<QString> ReadProblem(const PageFile::ReadResult& read);
// The page is made of frames: its frames' pages are other files; opened, it would show as an empty body saved over
// the page.
QString Frames();

} // namespace PageChecks
