#pragma once

#include <csignal>

#include <sys/resource.h>

// Files written by this process stop growing at the given size while the limit lives (it binds root as well); the
// limit before comes back after. Past it a write fails with EFBIG, unless the process takes SIGXFSZ, which ends it:
// a test that does not set up the application, which ignores the signal, has it ignored here.
class FileSizeLimit {
public:
    enum class Signal { Ignored, AsTheProgramHasIt };
    FileSizeLimit(rlim_t bytes, Signal signal) : mIgnoring(signal == Signal::Ignored) {
        if (::getrlimit(RLIMIT_FSIZE, &mPrevious) != 0 ||
            (mPrevious.rlim_max != RLIM_INFINITY && mPrevious.rlim_max < bytes)) {
            return;
        }
        if (mIgnoring) {
            mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        }
        const rlimit limit{bytes, mPrevious.rlim_max};
        mSet = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (mSet) {
            ::setrlimit(RLIMIT_FSIZE, &mPrevious);
        }
        if (mIgnoring && mPreviousHandler != SIG_ERR) {
            std::signal(SIGXFSZ, mPreviousHandler);
        }
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the limit could not be set: one lower already binds the process.
    bool isSet() const { return mSet; }

private:
    rlimit mPrevious{};
    bool mIgnoring = false;
    bool mSet = false;
    void (*mPreviousHandler)(int) = SIG_ERR;
};
