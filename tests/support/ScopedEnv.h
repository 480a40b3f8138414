// ScopedEnv.h - environment settings for the life of a test scope.
//
// Every variable changed through this object gets its previous value (or
// absence) back when the object is destroyed, last change undone first.
// Change the environment before starting threads: setenv is not thread-safe.
#ifndef TAVIMO_TESTS_SCOPEDENV_H
#define TAVIMO_TESTS_SCOPEDENV_H

#include <optional>
#include <string>
#include <vector>

class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);
    /// Points TAVIMO_COMfirst..TAVIMO_COMlast at missing paths, so a port scan
    /// in a test never touches a real serial port of the machine.
    void HideComPorts(int first = 1, int last = 8);

private:
    void Save(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

#endif
