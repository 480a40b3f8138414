// DocumentsFolder.cpp - the XDG documents folder.
#include "DocumentsFolder.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

std::string PersonalDocumentsFolder() {
    const char* homeEnv = std::getenv("HOME");
    std::string home;
    if (homeEnv && *homeEnv) {
        home = homeEnv;
    } else {
        char buf[4096];
        if (::getcwd(buf, sizeof buf)) home = buf;
    }
    const char* configEnv = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configEnv && *configEnv ? std::string(configEnv) : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(dirs, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/' && ::access(value.c_str(), F_OK) == 0) return value;
    }
    return home;
}
