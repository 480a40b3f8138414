// AtomicFile.h - writes a file through a temporary file beside it.
//
// The data go to a unique temporary file in the target's folder; Commit()
// checks the writes and the close and renames it over the target. Without a
// successful Commit the temporary file is removed and the target is left as it
// was.
#ifndef TAVIMO_STORAGE_ATOMICFILE_H
#define TAVIMO_STORAGE_ATOMICFILE_H

#include <cstddef>
#include <cstdio>
#include <string>

class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// False when the temporary file could not be made or the write failed.
    bool Write(const void* data, size_t bytes);
    /// Closes and renames into place; false (target unchanged) on any failure.
    bool Commit();

    /// A unique new empty file "<prefix>XXXXXX" in folder; "" on failure.
    static std::string MakeTempFile(const std::string& folder, const std::string& prefix);
    /// Folder part of a path ("." when it has none).
    static std::string FolderOf(const std::string& path);

private:
    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

#endif
