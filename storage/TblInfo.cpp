// TblInfo.cpp - reading and writing the settings row.
#include "TblInfo.h"

#include "DaoException.h"
#include "DaoRecordset.h"

// Moves the settings between an InfoRecord and the single row of its table. The constructor sets
// the table name, then has the field list built and checked. Read and Write both open the table
// first: Read copies its first row, while Write uses the result to choose between insert and
// update. WriteDefaults goes through Write, whereas MakeNewRow only builds a record and stores
// nothing.
TblInfo::TblInfo(DaoDatabase* db) : DaoTable(db) {
    m_tableName = "TblInfo";
    CheckSchema(DefineFields());
}

bool TblInfo::DefineFields() {
    m_fields.clear();
    m_fields.reserve(kMaxFields);
    // The && chain stops at the first field that fails. Write lists its values and mask in this
    // same order.
    return AddField("ID", dbLong, 0, dbAutoIncrField, true) && AddField("Version", dbInteger) &&
           AddField("LastSizeMDB", dbLong) && AddField("NMSaveData", dbInteger) &&
           AddField("Data1", dbLongBinary) && AddField("BackupDate", dbDate);
}

bool TblInfo::Read(InfoRecord& out) {
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoRecordset rs(*m_db);
        rs.Open("SELECT * FROM " + Quote(m_tableName));
        if (rs.IsEOF()) return false;
        // Starts from the caller's record, so a column that fails, and those read after it, keep
        // the caller's values.
        InfoRecord rec = out;
        try {
            rec.ID = rs.GetLong("ID");
            rec.Version = static_cast<int16_t>(rs.GetLong("Version"));
            rec.LastSizeMDB = rs.GetLong("LastSizeMDB");
            rec.NMSaveData = static_cast<int16_t>(rs.GetLong("NMSaveData"));
            rec.BackupDate = rs.GetDate("BackupDate");
            rec.BackupDate.SetStatus(OleDateTime::valid);
            const std::vector<uint8_t> data1 = rs.GetBinary("Data1");
            rec.SetData1(data1.data(), data1.size());
        } catch (const DaoException&) {
            // A column that cannot be read keeps what was read before it.
        }
        out = rec;
        return true;
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
}

bool TblInfo::Write(const InfoRecord& rec) {
    const auto data1 = rec.GetData1();
    std::vector<DaoValue> values = {rec.ID,
                                    int32_t(rec.Version),
                                    rec.LastSizeMDB,
                                    int32_t(rec.NMSaveData),
                                    std::vector<uint8_t>(data1.begin(), data1.end()),
                                    rec.BackupDate};
    // The 0 leaves out ID, the autoincrement key; the other five columns are written.
    std::vector<uint16_t> mask = {0, 1, 1, 1, 1, 1};
    bool empty = true;
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoRecordset rs(*m_db);
        rs.Open("SELECT * FROM " + Quote(m_tableName));
        empty = rs.IsEOF();
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
    // The recordset is already destroyed here, before the row is written.
    return empty ? AddRow(values, mask) != 0 : UpdateByKey(values, mask);
}

bool TblInfo::WriteDefaults() {
    InfoRecord rec;
    rec.Version = DB_VERSION_2;
    rec.Options.SpareLength = 120;
    rec.BackupDate = OleDateTime::GetCurrentTime();
    return Write(rec);
}

InfoRecord TblInfo::MakeNewRow(int32_t lastSizeMDB) {
    InfoRecord rec;
    rec.Version = DB_VERSION_CURRENT;
    rec.LastSizeMDB = lastSizeMDB;
    rec.BackupDate = OleDateTime(0.0);
    return rec;
}
