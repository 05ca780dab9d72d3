#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Lets go whatever waits at a named pipe for a reader, should anything ever wait there, so that a test fails instead
// of hanging: after the given time a reader comes and goes, unless the releaser was destroyed first.
class PipeReleaser {
public:
    explicit PipeReleaser(const QString& pipe, std::chrono::seconds after = std::chrono::seconds(20))
        : mWorker([this, after, name = QFile::encodeName(pipe)] {
              if (mEnded.get_future().wait_for(after) == std::future_status::ready) {
                  return;
              }
              mReleased = true;
              const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              std::this_thread::sleep_for(std::chrono::seconds(1));
              if (reader >= 0) {
                  ::close(reader);
              }
          }) {}
    ~PipeReleaser() {
        mEnded.set_value();
        mWorker.join();
    }
    PipeReleaser(const PipeReleaser&) = delete;
    PipeReleaser& operator=(const PipeReleaser&) = delete;

    // Whether the time ran out: something may have waited at the pipe.
    bool released() const { return mReleased; }

private:
    std::promise<void> mEnded;
    std::atomic<bool> mReleased = false;
    std::thread mWorker;
};
