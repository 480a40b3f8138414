// AppOptionsHolder.h - the one options record of the running program and its
// link to the settings row.
//
// The options screen embeds the holder; every part of the program reads the
// options through GetOptions. Changes on the screen act on the record in
// memory at once (Edit); the changed flag drives the screen's Update button.
// Only SetOptions writes to the database, and only the Flags.
// UI thread only.
#ifndef TAVIMO_STORAGE_APPOPTIONSHOLDER_H
#define TAVIMO_STORAGE_APPOPTIONSHOLDER_H

#include "AppOptions.h"

class DaoDatabase;

class AppOptionsHolder {
public:
    /// db: the application's open database (not owned; may be set later).
    explicit AppOptionsHolder(DaoDatabase* db = nullptr) : m_db(db) {}
    void SetDatabase(DaoDatabase* db) { m_db = db; }

    /// A copy of the record in memory.
    void GetOptions(AppOptions& out) const { out = m_options; }
    /// Replaces the record in memory and stores only its Flags in the settings
    /// row (other stored values unchanged); makes the row when there is none.
    /// False when the row could not be written.
    bool SetOptions(const AppOptions& options);
    /// Takes the six values of the settings row; the defaults when there is none.
    void LoadOptions(bool enable);
    /// 300, 60, 300, 120, OPT_BACKUP_REMINDER, 5 in memory; with enable also
    /// sets the changed flag.
    void SetDefaultOptions(bool enable);

    /// The record in memory, for the options screen to edit.
    AppOptions& Edit() { return m_options; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

private:
    DaoDatabase* m_db;
    AppOptions m_options;
    bool m_changed = false;
};

#endif
