// StartupLitter.h - what a killed run left in the working folder and the
// runtime folder, removed when the next run has taken the folder (the
// database's own temporary files go with its first opening, CHrvDatabase):
//   - the exchange commands' working files ("nostrelhrv.dat", "chklng",
//     "tmp.$$$"; they hold client data);
//   - the temporary files of interrupted writes in the working folder and its
//     "Archive" folder: "<target>.tmpXXXXXX" (private files of this user) and
//     workbooks ".xlsx-<pid>-<n>.tmp" of this user whose process has ended;
//   - report sockets of main programs that have ended.
// Only plain files of those names, never what a link points to, never a link
// or folder. Each removal is written to Debug.log. UI thread only.
#ifndef TAVIMO_APP_STARTUPLITTER_H
#define TAVIMO_APP_STARTUPLITTER_H

namespace startuplitter {

void RemoveAll();

}  // namespace startuplitter

#endif
