// Runs a reader that might block (on a FIFO, say) in a child process, so that a test fails
// instead of hanging when it does: the result and the put_text line the call left come back
// through a pipe, and a call still running after the limit is ended and counted as blocked.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "model/message_lines.h"

namespace prospex_test {

struct bounded_result {
    bool blocked = false;
    int result = -1;
    std::string message;  // the put_text line after the call
};

template <typename Work>
bounded_result bounded_call(Work work, int limit_ms = 5000)
{
    bounded_result r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int result = work();
        const std::string& text = prospex::message_line(prospex::txtmsg_line);
        ssize_t written = write(fds[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? result : 100);
    }
    close(fds[1]);
    int status = 0;
    bool done = false;
    for (int waited = 0; waited < limit_ms && !done; waited += 10) {
        done = waitpid(child, &status, WNOHANG) == child;
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!done) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        r.blocked = true;
    } else {
        r.result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        char buffer[512];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) r.message.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    return r;
}

}  // namespace prospex_test
