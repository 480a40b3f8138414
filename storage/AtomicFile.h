// AtomicFile.h - writes a file through a temporary file beside it.
//
// The data go to a unique temporary file in the target's folder; Commit()
// checks the writes and the close and renames it over the target. Without a
// successful Commit the temporary file is removed and the target is left as it
// was. A write-protected target is never replaced; the new file gets the
// permissions of the file it replaces, or those of a newly created file.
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

    /// True for the name of the temporary file of a write to some target
    /// ("<target name>.tmpXXXXXX"), as a killed write leaves it.
    static bool IsTemporaryName(const std::string& fileName);
    /// A unique new empty private (0600) file "<prefix>XXXXXX" in folder; "" on failure.
    static std::string MakeTempFile(const std::string& folder, const std::string& prefix);
    /// Creates path as a new empty private (0600) file; false when it exists
    /// or cannot be made.
    static bool CreatePrivateFile(const std::string& path);
    /// Folder part of a path ("." when it has none).
    static std::string FolderOf(const std::string& path);
    /// True when path exists and none of its write permission bits is set.
    static bool IsWriteProtected(const std::string& path);
    /// Gives file the permissions of target, or those a new file gets (0666
    /// less the umask) when target does not exist; false on failure.
    static bool TakePermissions(const std::string& file, const std::string& target);

private:
    std::string m_target;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
};

#endif
