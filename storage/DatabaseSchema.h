// DatabaseSchema.h - whether a database file is one this program made.
//
// A file that is to replace the database (a restored archive) must hold
// exactly what this program creates: the tables TblClient, TblData and TblInfo
// with their columns, the relation's index and triggers, SQLite's own sequence
// table, and nothing else in sqlite_master (no extra table, index, view or
// trigger; no column changed). A column may stand in the appended form that
// the schema check gives an older file. The settings row must hold a format
// version this program knows (1 to DB_VERSION_CURRENT, as an integer).
#ifndef TAVIMO_STORAGE_DATABASESCHEMA_H
#define TAVIMO_STORAGE_DATABASESCHEMA_H

#include "Status.h"

class DaoDatabase;

class DatabaseSchema {
public:
    /// Success when the schema of db is exactly this program's.
    static Status Check(DaoDatabase& db);
    /// Success when the settings row holds a known version; a database without
    /// the settings table or row passes only when the row is not required.
    static Status CheckVersion(DaoDatabase& db, bool rowRequired);
};

#endif
