// LockHeldElsewhere.h - another process holding a finder lock, as a running
// finder does, until the object ends (the process is killed: its lock ends).
#ifndef TAVIMO_TESTS_FINDER_LOCKHELDELSEWHERE_H
#define TAVIMO_TESTS_FINDER_LOCKHELDELSEWHERE_H

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "FolderLock.h"

class LockHeldElsewhere {
public:
    explicit LockHeldElsewhere(const std::string& path = "Lurvik.lock") {
        int ready[2];
        if (pipe(ready) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            FolderLock lock(path);
            const char c = lock.TryAcquire() == FolderLock::State::Held ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            for (;;) pause();
        }
        char c = 0;
        m_held = m_pid > 0 && read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHeldElsewhere() { End(); }
    bool Held() const { return m_held; }
    void End() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

#endif
