// Starts a program with signals ignored or blocked, as a parent can hand
// them on to what it starts (nohup, a service manager, a script that ran
// `trap '' TTOU`, a program that blocked a signal before it forked):
//
//   start_with_signals [--ignore NUMBER | --block NUMBER]... PROGRAM [ARGUMENT...]
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    sigset_t blocked;
    sigemptyset(&blocked);
    int next = 1;
    for (; next + 1 < argc; next += 2) {
        const bool ignore = std::strcmp(argv[next], "--ignore") == 0;
        if (!ignore && std::strcmp(argv[next], "--block") != 0) break;
        const int signal_number = std::atoi(argv[next + 1]);
        if (ignore) signal(signal_number, SIG_IGN);
        else sigaddset(&blocked, signal_number);
    }
    if (next >= argc) {
        std::fprintf(stderr, "usage: %s [--ignore NUMBER | --block NUMBER]... PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    execv(argv[next], argv + next);
    std::perror(argv[next]);
    return 127;
}
