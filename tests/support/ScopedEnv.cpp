// ScopedEnv.cpp - save, change and restore environment variables.
#include "ScopedEnv.h"

#include <cstdlib>

// Undoes the saves newest first, so a variable changed twice ends as it began: unset, then "a",
// then "b" saves absence and "a"; the undo writes "a", then removes it.
ScopedEnv::~ScopedEnv() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
        else unsetenv(it->first.c_str());
    }
}

void ScopedEnv::Save(const std::string& name) {
    // The text is copied before the caller's setenv can invalidate this pointer; null becomes
    // nullopt, distinct from a variable set to "".
    const char* old = std::getenv(name.c_str());
    m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}

void ScopedEnv::Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnv::Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
}

void ScopedEnv::HideComPorts(int first, int last) {
    for (int n = first; n <= last; ++n)
        Set("TAVIMO_COM" + std::to_string(n), "/nonexistent/tavimo-COM" + std::to_string(n));
}
