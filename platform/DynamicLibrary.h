// DynamicLibrary.h - driver and norm libraries loaded by their Windows names.
//
// "px40.dll" -> px40.so, "Mavrel.DLL" -> Mavrel.so: the stem with ".so", looked
// up only in the driver folder (the setting TAVIMO_DRIVER_DIR, else the folder
// of the executable). Never the working directory, never the loader's default
// search path. A relative setting is taken from the working directory at the
// time of the call (the operator named it). One thread at a time.
#ifndef TAVIMO_PLATFORM_DYNAMICLIBRARY_H
#define TAVIMO_PLATFORM_DYNAMICLIBRARY_H

#include "Status.h"

#include <cstdint>
#include <string>

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary() { Unload(); }
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    /// The driver folder in use (absolute).
    static std::string DriverFolder();
    /// Absolute path that a Windows library name maps to.
    static std::string PathFor(const std::string& windowsName);

    /// Failure code of Load.
    static constexpr int kLoadFailed = 1;

    /// Loads by Windows name; a failure (kLoadFailed, LastError as its detail:
    /// the path and dlopen's text) when missing or unloadable.
    Status Load(const std::string& windowsName);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }

    /// Address of an export, nullptr (with LastError) when missing.
    void* Symbol(const char* name) const;
    template <typename Fn>
    Fn Function(const char* name) const { return reinterpret_cast<Fn>(Symbol(name)); }

    const std::string& LastError() const { return m_lastError; }

    /// Libraries this process has tried to load so far (tests count the loads of a step).
    static uint64_t LoadCount();

    /// Absolute path of the loaded library ("" when none).
    const std::string& Path() const { return m_path; }

private:
    void* m_handle = nullptr;
    std::string m_path;
    mutable std::string m_lastError;
};

#endif
