// CSendEmail.cpp - the mail program started with posix_spawn.
#include "CSendEmail.h"

#include "Clock.h"
#include "OperatorInterface.h"
#include "Status.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::string();
    std::string list = path;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::string();
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return path;
    return std::string(buf) + "/" + path;
}

}  // namespace

int CSendEmail::LoadMapi() {
    m_program = FindOnPath(kProgram);
    return m_program.empty() ? kFailure : kSuccess;
}

int CSendEmail::UnloadMapi() {
    m_program.clear();
    m_loggedOn = false;
    return kSuccess;
}

int CSendEmail::Init(void* /*owner*/) {
    if (LoadMapi() != kSuccess) return kFailure;
    m_subject.clear();
    m_note.clear();
    m_dateReceived = "1991/03/23 12:00";
    m_flags = 1;  // unread
    return kSuccess;
}

int CSendEmail::Logon() {
    m_loggedOn = !m_program.empty();
    return m_loggedOn ? kSuccess : kFailure;
}

int CSendEmail::Logoff() {
    m_loggedOn = false;
    return kSuccess;
}

int CSendEmail::SendDocuments(const std::string& paths, const std::string& names) {
    std::vector<std::string> list;
    size_t start = 0;
    while (start < paths.size()) {
        size_t end = paths.find(';', start);
        if (end == std::string::npos) end = paths.size();
        list.push_back(paths.substr(start, end - start));
        start = end + 1;
    }
    return SendDocuments(list, names);
}

int CSendEmail::SendDocuments(const std::vector<std::string>& paths, const std::string& /*names*/) {
    if (m_program.empty()) return kFailure;
    std::vector<std::string> args{m_program};
    for (const std::string& item : paths) {
        if (item.empty()) continue;
        const std::string file = Absolute(item);
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            (void)LogFailure("mail", Status::Failure(kAttachmentNotFound, "missing attachment " + file));
            return kAttachmentNotFound;
        }
        args.push_back("--attach");
        args.push_back(file);
    }
    return Run(args);
}

int CSendEmail::Run(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, m_program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        (void)LogFailure("mail", Status::Failure(kFailure, "start " + m_program + ": " + std::strerror(rc)));
        return kFailure;
    }
    // Some mail clients keep the program running until the message is closed:
    // after kWaitMs it is left running and reaped in the background.
    Clock& clock = GetClock();
    const uint32_t begin = clock.TickCount();
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return kSuccess;
            (void)LogFailure("mail", Status::Failure(kFailure, m_program + " failed, status " +
                                                                   std::to_string(status)));
            return kFailure;
        }
        if (done < 0 && errno != EINTR) return kFailure;
        if (clock.TickCount() - begin >= kWaitMs) {
            std::thread([pid] {
                int ignored = 0;
                ::waitpid(pid, &ignored, 0);
            }).detach();
            return kSuccess;
        }
        clock.Sleep(20);
    }
}

bool CSendEmail::IsPlainAddress(const std::string& address) {
    if (!address.empty() && address[0] == '-') return false;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

int CSendEmail::SendMailTo(const std::string& /*name*/, const std::string& address, const std::string& path,
                           const std::string& /*fileName*/, const std::string& subject, const std::string& text) {
    // The address becomes an argument of its own: one that could pass for an
    // option, or that holds blanks or control characters, is refused.
    int result = kFailure;
    if (!m_program.empty() && IsPlainAddress(address)) {
        std::vector<std::string> args{m_program, "--subject", subject, "--body", text, "--attach", Absolute(path)};
        if (!address.empty()) args.push_back(address);
        result = Run(args);
    }
    if (result != kSuccess) Operator().MessageBox("Unable to send the message\n", MsgButtons::Ok);
    return result;
}
