#pragma once
// Runs a piece of code in a forked child process and returns its exit code: the way tests
// show what a second running copy of the program sees (file locks, shared files).

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {

// `body` returns the child's exit code; an escaping exception exits with 99. -1 when the
// child could not be started or did not end normally.
inline int RunInChildProcess(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code); // no atexit handlers, no Qt teardown in the child
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace qv::test
