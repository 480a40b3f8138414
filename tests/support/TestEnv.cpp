// TestEnv.cpp - paths, files and commands for tests.
#include "TestEnv.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

std::string DataPath(const std::string& relative) { return std::string(TAVIMO_DATA_DIR) + "/" + relative; }

// One readable file, README.md, stands for the whole folder, so a folder without it counts as
// missing.
bool HaveData() { return access((std::string(TAVIMO_DATA_DIR) + "/README.md").c_str(), R_OK) == 0; }

std::string SourceDir() { return TAVIMO_SOURCE_DIR; }

std::string BuildDir() { return TAVIMO_BINARY_DIR; }

std::string WorkDir() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

std::string Python() { return TAVIMO_PYTHON; }

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // Reached only after the read loop hits end of file, so a command with long output can't block
    // on a full pipe while this waits for it.
    int st = pclose(p);
    // An exit code of 3 is stored as 3; a shell ended by a signal gives -1, the same as a failed
    // popen.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out late write errors, which the destructor would swallow; a failed
    // open also ends up false.
    return static_cast<bool>(out.flush());
}

}  // namespace testenv
