// DaoFieldInfo.h - one column definition of a table, and the column type codes.
//
// The type codes are the ones the table classes were defined with; DaoDatabase
// maps them onto SQLite as follows (declared type, affinity):
//   dbInteger    16-bit   "SMALLINT"      INTEGER, range -32768..32767 checked
//   dbLong       32-bit   "INTEGER"       INTEGER; with dbAutoIncrField the key
//                                          "INTEGER PRIMARY KEY AUTOINCREMENT"
//   dbSingle     float    "FLOAT"         REAL
//   dbDate       OLE date "DATE REAL"     REAL, days since 1899-12-30; NULL = null date
//   dbText       Text(n)  "VARCHAR(n)"    TEXT, at most n characters checked
//   dbLongBinary bytes    "BLOB"          BLOB
//   dbMemo       text     "TEXT"          TEXT
// required -> NOT NULL; allowZeroLength false -> '' refused (text types only).
#ifndef TAVIMO_STORAGE_DAOFIELDINFO_H
#define TAVIMO_STORAGE_DAOFIELDINFO_H

#include <string>

enum DaoType : short {
    dbInteger = 3,
    dbLong = 4,
    dbSingle = 6,
    dbDate = 8,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

/// Column attribute: the key whose values the engine assigns, always growing.
constexpr long dbAutoIncrField = 16;
/// Relation attribute: deleting a primary row deletes its foreign rows.
constexpr long dbRelationDeleteCascade = 4096;

struct DaoFieldInfo {
    std::string name;
    short type = dbLong;
    long size = 0;          // characters, dbText only
    long attributes = 0;    // dbAutoIncrField or 0
    bool required = false;
    bool allowZeroLength = false;
};

#endif
