// FolderFile.h - the finder's own files in the working folder ("device.ini",
// "device.txt"), written without following a link: the new content goes to a
// fresh file beside the target (exclusive create, mode 0644) and is renamed
// over it, so a link, FIFO or device of that name is replaced, never written
// through, and a reader sees the old file or the whole new one.
#ifndef TAVIMO_FINDER_FOLDERFILE_H
#define TAVIMO_FINDER_FOLDERFILE_H

#include <string>

#include "Status.h"

namespace folderfile {

/// Replaces the file at path by one holding exactly bytes.
Status Replace(const std::string& path, const std::string& bytes);

}  // namespace folderfile

#endif
