// DocumentsFolder.h - where the file dialogs of the exports and the exchange
// start: the user's documents folder.
#ifndef TAVIMO_PLATFORM_DOCUMENTSFOLDER_H
#define TAVIMO_PLATFORM_DOCUMENTSFOLDER_H

#include <string>

/// XDG_DOCUMENTS_DIR of user-dirs.dirs (in $XDG_CONFIG_HOME, else
/// $HOME/.config) when it names an existing absolute folder; else $HOME (the
/// working folder when HOME is unset).
std::string PersonalDocumentsFolder();

#endif
