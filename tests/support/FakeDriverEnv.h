// FakeDriverEnv.h - points the driver folder at one fake driver variant.
//
// Sets TAVIMO_DRIVER_DIR to <fake drivers>/<variant>, the fake's script
// (TAVIMO_FAKE_DRIVER, read by the fake at Open and Initialize) and its call
// log in the test's working folder; all restored when the object goes.
#ifndef TAVIMO_TESTS_FAKEDRIVERENV_H
#define TAVIMO_TESTS_FAKEDRIVERENV_H

#include "ScopedEnv.h"
#include "TestEnv.h"

#include <fstream>
#include <string>
#include <vector>

class FakeDriverEnv {
public:
    explicit FakeDriverEnv(const std::string& variant, const std::string& script = "") {
        m_env.Set("TAVIMO_DRIVER_DIR", Folder(variant));
        m_env.Set("TAVIMO_FAKE_DRIVER", script);
        m_env.Set("TAVIMO_FAKE_DRIVER_LOG", LogPath());
    }

    static std::string Folder(const std::string& variant) { return std::string(TAVIMO_FAKE_DRIVERS) + "/" + variant; }
    static std::string LogPath() { return testenv::WorkDir() + "/fakedriver.log"; }

    /// Lines the fake logged so far.
    static std::vector<std::string> Log() {
        std::vector<std::string> lines;
        std::ifstream in(LogPath());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    /// Logged lines that start with prefix.
    static std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& line : Log())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    /// Whether a shared object of that file name is mapped into this process.
    static bool IsMapped(const std::string& fileName) {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.size() > fileName.size() && line.compare(line.size() - fileName.size(), fileName.size(), fileName) == 0)
                return true;
        return false;
    }

private:
    ScopedEnv m_env;
};

#endif
