#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Holds every opening of a file in a folder (a new one made too) until the test's work for it has run, as the system
// does for a virus scanner: what the work sees is the file the moment it is opened, and what it does (growing the
// file, say) comes before the opener goes on. The work gets a descriptor of the file opened and its name. Needs the
// right to watch the file system (root); isSet() says whether the watch stands.
class OpenWatch {
public:
    using Work = std::function<void(int descriptor, const QString& name)>;
    OpenWatch(const QString& folder, Work work) : mWork(std::move(work)) {
        mWatch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        if (mWatch < 0 || ::fanotify_mark(mWatch, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                                          QFile::encodeName(folder).constData()) != 0) {
            return;
        }
        mWorker = std::thread([this] { serve(); });
    }
    ~OpenWatch() {
        mEnded = true;
        if (mWorker.joinable()) {
            mWorker.join();
        }
        if (mWatch >= 0) {
            ::close(mWatch);
        }
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool isSet() const { return mWorker.joinable(); }

private:
    void serve() {
        alignas(fanotify_event_metadata) char buffer[4096];
        while (!mEnded) {
            pollfd ready{mWatch, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            const ssize_t size = ::read(mWatch, buffer, sizeof(buffer));
            auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
            for (ssize_t left = size; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (event->fd < 0) {
                    continue;
                }
                char name[4096] = {};
                const QByteArray link = "/proc/self/fd/" + QByteArray::number(event->fd);
                const ssize_t length = ::readlink(link.constData(), name, sizeof(name) - 1);
                mWork(event->fd, QFile::decodeName(QByteArray(name, qMax<ssize_t>(length, 0))));
                const fanotify_response answer{event->fd, FAN_ALLOW};
                ::write(mWatch, &answer, sizeof(answer));
                ::close(event->fd);
            }
        }
    }

    Work mWork;
    int mWatch = -1;
    std::atomic<bool> mEnded = false;
    std::thread mWorker;
};
