#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <thread>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Runs the work on a thread of its own whose every fsync and fdatasync the system first tells this one about, with
// the descriptor, before it goes on: the syncs the work really asks of the system, seen as they happen, and in their
// order with what the work itself reports. Gives false when the system does not tell (no such filters here).
inline bool watchSyncs(const std::function<void()>& work, const std::function<void(int descriptor)>& synced) {
    std::promise<int> listening;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
        };
        const sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
        // The filter binds this thread only, and goes with it.
        const long listener =
            ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
                ? ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program)
                : -1;
        listening.set_value(int(listener));
        if (listener >= 0) {
            work();
        }
        done = true;
    });
    const int listener = listening.get_future().get();
    while (listener >= 0 && !done) {
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) {
            continue;
        }
        seccomp_notif call{};
        if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
            continue;
        }
        synced(int(call.data.args[0]));
        seccomp_notif_resp answer{};
        answer.id = call.id;
        answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
        ::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
    }
    worker.join();
    if (listener >= 0) {
        ::close(listener);
    }
    return listener >= 0;
}
