#pragma once
// The process id of a process that has ended: what a leftover file of a killed run carries in its name.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korvalo::test {

// A child that exits at once, waited for; its id names no running process (until the system hands it out again,
// which takes a full turn of the ids).
inline pid_t endedProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (child > 0) waitpid(child, nullptr, 0);
    return child;
}

}  // namespace korvalo::test
