// TblInfo.h - the settings table: one row with the format version, the last
// client and protocol, the options (Data1, 20 bytes, stored plain) and the
// date of the last backup.
//
// Columns (in order): ID (key), Version, LastSizeMDB, NMSaveData, Data1, BackupDate.
#ifndef TAVIMO_STORAGE_TBLINFO_H
#define TAVIMO_STORAGE_TBLINFO_H

#include "DaoTable.h"
#include "InfoRecord.h"

class TblInfo : public DaoTable {
public:
    explicit TblInfo(DaoDatabase* db);

    /// The first row; false (out unchanged) when the table is empty.
    bool Read(InfoRecord& out);
    /// Inserts when the table is empty, else updates the row rec.ID; columns 1
    /// to 5. False when the write failed.
    bool Write(const InfoRecord& rec);
    /// The default row of a new database: version 2, default options with
    /// SpareLength 120, BackupDate now.
    bool WriteDefaults();
    /// A row for a database that has none: the current version, the default
    /// options, LastSizeMDB as given, every other value 0.
    static InfoRecord MakeNewRow(int32_t lastSizeMDB);

private:
    bool DefineFields();
};

#endif
