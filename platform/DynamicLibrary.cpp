// DynamicLibrary.cpp - dlopen of <driver folder>/<stem>.so by absolute path.
#include "DynamicLibrary.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <system_error>
#include <unistd.h>

#include <atomic>

namespace {
// Turns a Windows library name into an absolute .so path in one folder, loads that file and looks
// up its exports. Load drops the previous library, then asks PathFor, which takes the folder from
// DriverFolder; an empty string from either means failure. The object owns its dlopen handle until
// Unload or a move, so an address from Symbol must not be used after the library is unloaded. This
// counter is shared by the whole process and rises just before dlopen, so a missing file does not
// count.
std::atomic<uint64_t> g_loads{0};
}  // namespace

uint64_t DynamicLibrary::LoadCount() { return g_loads.load(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(other.m_handle), m_path(std::move(other.m_path)), m_lastError(std::move(other.m_lastError)) {
    // Without this the destructor of the moved-from object would also close the handle.
    other.m_handle = nullptr;
    other.m_path.clear();
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    // On self-assignment Unload would close the very handle that is to be kept.
    if (this != &other) {
        Unload();
        m_handle = other.m_handle;
        m_path = std::move(other.m_path);
        m_lastError = std::move(other.m_lastError);
        other.m_handle = nullptr;
        other.m_path.clear();
    }
    return *this;
}

std::string DynamicLibrary::DriverFolder() {
    std::error_code ec;
    if (const char* setting = std::getenv("TAVIMO_DRIVER_DIR"); setting && *setting) {
        std::filesystem::path dir = std::filesystem::absolute(setting, ec);
        return ec ? std::string() : dir.lexically_normal().string();
    }
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string DynamicLibrary::PathFor(const std::string& windowsName) {
    // Only the file name counts: "..\\x.dll" or "sub/x.dll" cannot leave the folder.
    const size_t slash = windowsName.find_last_of("/\\");
    std::string name = slash == std::string::npos ? windowsName : windowsName.substr(slash + 1);
    // Only the last extension goes: "a.b.dll" becomes "a.b.so", while ".dll" leaves no stem and is
    // refused below.
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    const std::string folder = DriverFolder();
    if (name.empty() || folder.empty()) return std::string();
    return (std::filesystem::path(folder) / (name + ".so")).string();
}

Status DynamicLibrary::Load(const std::string& windowsName) {
    Unload();
    const std::string path = PathFor(windowsName);
    if (path.empty()) {
        m_lastError = "load \"" + windowsName + "\": no driver folder or no name";
        return Status::Failure(kLoadFailed, m_lastError);
    }
    // Existence first: dlopen's text for a missing file is less plain.
    if (access(path.c_str(), F_OK) != 0) {
        m_lastError = "load " + path + ": no such file";
        return Status::Failure(kLoadFailed, m_lastError);
    }
    // An absolute path: the loader does no search for the library itself.
    ++g_loads;
    // Clears an older error, so that the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded later.
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        m_lastError = "load " + path + ": " + (why ? why : "unknown error");
        return Status::Failure(kLoadFailed, m_lastError);
    }
    m_path = path;
    m_lastError.clear();
    return Status::Ok();
}

void DynamicLibrary::Unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
    m_path.clear();
}

void* DynamicLibrary::Symbol(const char* name) const {
    if (!m_handle) {
        m_lastError = std::string("export ") + name + ": no library loaded";
        return nullptr;
    }
    dlerror();
    void* address = dlsym(m_handle, name);
    // dlsym also searches the library's dependencies; an export must be its own.
    Dl_info info {};
    link_map* map = nullptr;
    if (address && (dladdr(address, &info) == 0 || dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || !map ||
                    !info.dli_fname || std::strcmp(info.dli_fname, map->l_name) != 0))
        address = nullptr;
    if (!address) m_lastError = std::string("export ") + name + " missing in " + m_path;
    return address;
}
