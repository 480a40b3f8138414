// AtomicFile.cpp - temporary file, checked writes, rename.
#include "AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

AtomicFile::AtomicFile(std::string target) : m_target(std::move(target)) {
    m_temp = MakeTempFile(FolderOf(m_target), std::filesystem::path(m_target).filename().string() + ".tmp");
    if (m_temp.empty() || !(m_file = std::fopen(m_temp.c_str(), "wb"))) m_failed = true;
}

AtomicFile::~AtomicFile() {
    if (m_file) std::fclose(m_file);
    if (!m_temp.empty()) std::remove(m_temp.c_str());
}

bool AtomicFile::Write(const void* data, size_t bytes) {
    if (m_failed) return false;
    if (bytes && std::fwrite(data, 1, bytes, m_file) != bytes) m_failed = true;
    return !m_failed;
}

bool AtomicFile::Commit() {
    if (m_failed) return false;
    bool ok = std::fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    if (!ok || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_failed = true;
        return false;
    }
    m_temp.clear();
    return true;
}

std::string AtomicFile::MakeTempFile(const std::string& folder, const std::string& prefix) {
    std::string tmpl = (std::filesystem::path(folder) / (prefix + "XXXXXX")).string();
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return {};
    close(fd);
    return tmpl;
}

std::string AtomicFile::FolderOf(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}
