// The control's hosting page file: built from the template and the subclass's pieces, written into a private folder
// of the control's own, and loaded.
#include "ZiziruduDesktopControl.h"

#include "ZiziruduPageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include <sys/uio.h>

namespace {

// Where the mark first occurs in the parts taken as one text (it may run on from one part into the next).
std::optional<qsizetype> findAcross(const std::vector<QByteArrayView>& parts, QByteArrayView mark) {
    qsizetype start = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QByteArrayView part = parts[i];
        if (const qsizetype at = part.indexOf(mark); at >= 0) {
            return start + at;
        }
        // A mark that begins near the part's end and goes on into the following parts.
        for (qsizetype from = std::max<qsizetype>(0, part.size() - mark.size() + 1); from < part.size(); ++from) {
            qsizetype matched = 0;
            size_t index = i;
            qsizetype offset = from;
            while (matched < mark.size() && index < parts.size()) {
                if (offset == parts[index].size()) {
                    ++index;
                    offset = 0;
                    continue;
                }
                if (parts[index][offset] != mark[matched]) {
                    break;
                }
                ++matched;
                ++offset;
            }
            if (matched == mark.size()) {
                return start + from;
            }
        }
        start += part.size();
    }
    return std::nullopt;
}

// Appends the bytes from..to (to -1: the end) of the parts taken as one text, as views of the parts.
void appendRange(std::vector<QByteArrayView>& pieces, const std::vector<QByteArrayView>& parts, qsizetype from,
                 qsizetype to) {
    qsizetype start = 0;
    for (const QByteArrayView part : parts) {
        const qsizetype end = start + part.size();
        const qsizetype first = std::max(from, start);
        const qsizetype last = to < 0 ? end : std::min(to, end);
        if (first < last) {
            pieces.push_back(part.sliced(first - start, last - first));
        }
        start = end;
    }
}

// Writes the pieces to the file in one gathering write (repeated only for what the system did not take at once);
// 0, or the system's error number.
int writeGathered(int handle, const std::vector<QByteArrayView>& pieces) {
    std::vector<iovec> buffers;
    for (const QByteArrayView piece : pieces) {
        if (!piece.isEmpty()) {
            buffers.push_back({const_cast<char*>(piece.data()), size_t(piece.size())});
        }
    }
    size_t next = 0;
    while (next < buffers.size()) {
        const ssize_t written =
            ::writev(handle, buffers.data() + next, int(std::min<size_t>(buffers.size() - next, IOV_MAX)));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        size_t left = size_t(written);
        while (next < buffers.size() && left >= buffers[next].iov_len) {
            left -= buffers[next].iov_len;
            ++next;
        }
        if (left > 0) {
            buffers[next].iov_base = static_cast<char*>(buffers[next].iov_base) + left;
            buffers[next].iov_len -= left;
        }
    }
    return 0;
}

} // namespace

QString ZiziruduDesktopControl::GenerateUUID() {
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString result;
    result.reserve(25);
    for (int i = 0; i < 25; ++i) {
        result += alphabet.at(QRandomGenerator::global()->bounded(alphabet.size()));
    }
    return result;
}

void ZiziruduDesktopControl::PreparePage() {
    if (mPrepared) {
        return;
    }
    mPrepared = true;

    QString path;
    {
        // The pieces can be megabytes (a whole script library): they go to the file as the subclass hands them
        // over, in the template's order, gathered into one write, and are let go once written.
        const QByteArray templ = ZiziruduPageTexts::PageTemplate().toUtf8();
        const QByteArrayList headerParts = SetupHeaderParts();
        const QByteArrayList bodyParts = SetupHTMLParts();
        const QByteArrayList fixedHeader = {
            ZiziruduPageTexts::BridgeScript().toUtf8(), ZiziruduPageTexts::ConsoleHooks().toUtf8(),
            ZiziruduPageTexts::ResizeHook().toUtf8(), ZiziruduPageTexts::LoaderStyle().toUtf8()};
        const QByteArray containerOpen = ZiziruduPageTexts::ContainerOpen(objectName()).toUtf8();
        const QByteArray overlay = ZiziruduPageTexts::LoaderOverlay().toUtf8();
        const QByteArrayView headMark(ZiziruduPageTexts::HeadPlaceholder);
        const QByteArrayView contentMark(ZiziruduPageTexts::ContentPlaceholder);
        const qsizetype headAt = templ.indexOf(headMark);
        const QByteArrayView beforeHead = QByteArrayView(templ).first(headAt);
        const QByteArrayView afterHead = QByteArrayView(templ).sliced(headAt + headMark.size());

        std::vector<QByteArrayView> content{containerOpen};
        content.insert(content.end(), bodyParts.begin(), bodyParts.end());
        content.insert(content.end(), {QByteArrayView(ZiziruduPageTexts::ContainerClose), overlay});
        std::vector<QByteArrayView> header(headerParts.begin(), headerParts.end());
        header.insert(header.end(), fixedHeader.begin(), fixedHeader.end());
        std::vector<QByteArrayView> pieces{beforeHead};
        // The content replaces the first "#CONTENT#" once the header is in: the header's own, when it has one.
        if (const std::optional<qsizetype> at = findAcross(header, contentMark)) {
            appendRange(pieces, header, 0, *at);
            pieces.insert(pieces.end(), content.begin(), content.end());
            appendRange(pieces, header, *at + contentMark.size(), -1);
            pieces.push_back(afterHead);
        } else {
            const qsizetype contentAt = afterHead.indexOf(contentMark);
            pieces.insert(pieces.end(), header.begin(), header.end());
            pieces.push_back(afterHead.first(contentAt));
            pieces.insert(pieces.end(), content.begin(), content.end());
            pieces.push_back(afterHead.sliced(contentAt + contentMark.size()));
        }
        startupStep(QStringLiteral("page text built"));

        trace(QStringLiteral("Setting up temporary file"));
        // A new private (0700) folder of our own, removed with the control; a failure removes it at once, with
        // whatever part of the page got written.
        const QString location = QDir::tempPath();
        if (location.isEmpty()) {
            // The temporary location named does not exist; the file system's root is no place for the page.
            trace(QStringLiteral("Temporary file is Nil."));
            const QString variable = qEnvironmentVariable("TMPDIR");
            const QString named = QDir::cleanPath(variable.isEmpty() ? QStringLiteral("/tmp") : variable);
            failOpening(QStringLiteral("Could not create a temporary folder: there is no folder at ") + named, named,
                        qt_error_string(ENOENT));
        }
        auto folder = std::make_unique<QTemporaryDir>(location + QStringLiteral("/lumivra-XXXXXX"));
        if (!folder->isValid()) {
            trace(QStringLiteral("Temporary file is Nil."));
            failOpening(QStringLiteral("Could not create a temporary folder: ") + folder->errorString(), location,
                        folder->errorString());
        }
        path = folder->filePath(QStringLiteral("zizirududesktopcontrol") + GenerateUUID() + QStringLiteral(".html"));
        trace(QStringLiteral("Loading from: ") + QDir::toNativeSeparators(path));

        if (QFileInfo::exists(path)) {
            // Never load a file that someone else put there.
            trace(QStringLiteral("Temporary file already exists."));
            return;
        }
        trace(QStringLiteral("Creating temporary file."));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const int systemError = errno;
            failOpening(
                QStringLiteral("Could not write the page file (error %1): %2").arg(systemError).arg(file.errorString()),
                location, qt_error_string(systemError));
        }
        if (const int failure = writeGathered(file.handle(), pieces)) {
            failOpening(QStringLiteral("Could not write the page file (error %1): %2")
                            .arg(failure)
                            .arg(qt_error_string(failure)),
                        location, qt_error_string(failure));
        }
        file.close();
        mFolder = std::move(folder);
    }
#ifdef __GLIBC__
    // The page's megabytes went back to the heap, where the C library would keep them for the process's life.
    malloc_trim(0);
#endif
    startupStep(QStringLiteral("file written ") + path);

    // The trace keeps its step, but the file is written and closed by now: there is nothing to wait for.
    trace(QStringLiteral("Waiting for temporary file."));
    mPageFile = path;
}

void ZiziruduDesktopControl::Open() {
    if (mOpened) {
        return;
    }
    mOpened = true;
    PreparePage();
    if (mPageFile.isEmpty()) {
        // The page could not be written; that was reported, and there is nothing to load.
        return;
    }
    mPageUrl = QUrl::fromLocalFile(mPageFile);
    trace(QStringLiteral("Loading content."));
    load(mPageUrl);
    startupStep(QStringLiteral("load started"));
    trace(QStringLiteral("Raising Open."));
    onOpening();
}
