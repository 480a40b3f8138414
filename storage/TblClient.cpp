// TblClient.cpp - columns, reads and writes of the client table.
#include "TblClient.h"

#include "DaoException.h"
#include "DaoRecordset.h"

// Maps rows of the client table to ClientRecord and back. The constructor declares the columns and
// hands the outcome to CheckSchema. The finders share FindFirst, which opens a query and lets
// ReadRow fill the record by column name. Writing goes the other way: Add and Update have
// BuildValues lay the record out by position, so its order must stay that of DefineFields.
// Database errors during reads go to ShowError and come back as false or as a shortened list.
TblClient::TblClient(DaoDatabase* db) : DaoTable(db) {
    m_tableName = "TblClient";
    CheckSchema(DefineFields());
}

// The chain stops at the first AddField that fails, and that false reaches CheckSchema. The order
// of the calls fixes each column's index, with ClientID at 0; a new column therefore needs its
// place in BuildValues and a line in ReadRow as well.
bool TblClient::DefineFields() {
    m_fields.clear();
    m_fields.reserve(kMaxFields);
    return AddField("ClientID", dbLong, 0, dbAutoIncrField, true) &&
           AddField("Alias", dbText, 10, 0, false, true) &&
           AddField("FirstName", dbMemo, 0, 0, false, true) &&
           AddField("LastName", dbMemo, 0, 0, false, true) &&
           AddField("Birthday", dbDate) &&
           AddField("Sex", dbInteger) &&
           AddField("Diagnosis", dbMemo, 0, 0, false, true) &&
           AddField("Street", dbMemo, 0, 0, false, true) &&
           AddField("City", dbMemo, 0, 0, false, true) &&
           AddField("State", dbText, 2, 0, false, true) &&
           AddField("Zip", dbLong) &&
           AddField("WorkPhone", dbLong, 0, 0, true) &&
           AddField("HomePhone", dbLong, 0, 0, true) &&
           AddField("Email", dbMemo, 0, 0, false, true) &&
           AddField("AddInfo", dbMemo, 0, 0, false, true) &&
           AddField("Date Created", dbDate) &&
           AddField("Date Updated", dbDate) &&
           AddField("Medications", dbMemo, 0, 0, false, true) &&
           AddField("csWorkPhone", dbMemo, 0, 0, false, true) &&
           AddField("csHomePhone", dbMemo, 0, 0, false, true);
}

void TblClient::ReadRow(const DaoRecordset& rs, ClientRecord& out) {
    out.ClientID = rs.GetLong("ClientID");
    out.Alias = rs.GetText("Alias");
    out.FirstName = rs.GetText("FirstName");
    out.LastName = rs.GetText("LastName");
    out.Birthday = rs.GetDate("Birthday");
    out.Sex = static_cast<int16_t>(rs.GetLong("Sex"));
    out.Diagnosis = rs.GetText("Diagnosis");
    out.Street = rs.GetText("Street");
    out.City = rs.GetText("City");
    out.State = rs.GetText("State");
    out.Zip = rs.GetLong("Zip");
    out.WorkPhone = rs.GetLong("WorkPhone");
    out.HomePhone = rs.GetLong("HomePhone");
    out.Email = rs.GetText("Email");
    out.AddInfo = rs.GetText("AddInfo");
    out.DateCreated = rs.GetDate("Date Created");
    out.DateUpdated = rs.GetDate("Date Updated");
    out.Medications = rs.GetText("Medications");
    out.csWorkPhone = rs.GetText("csWorkPhone");
    out.csHomePhone = rs.GetText("csHomePhone");
    // Comes last because it takes no arguments and has to work from the fields just filled.
    out.BuildDisplayName();
}

// A false result means either that no row matched or that an error was shown; callers cannot tell
// the two apart. When no row matches, out keeps its contents.
bool TblClient::FindFirst(const std::string& sql, const std::vector<DaoValue>& params, ClientRecord& out) {
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoRecordset rs(*m_db);
        rs.Open(sql, params);
        if (rs.IsEOF()) return false;
        ReadRow(rs, out);
        return true;
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
}

bool TblClient::FindById(int32_t clientId, ClientRecord& out) {
    return FindFirst("SELECT * FROM " + Quote(m_tableName) + " WHERE [ClientID] = " + std::to_string(clientId), {},
                     out);
}

// Texts compare without regard to case, as the original database engine did:
// "Smith" and "SMITH" are one alias and one name.
bool TblClient::FindByAlias(ClientRecord& rec) {
    // A hit overwrites the whole of rec, including its ClientID, while a miss leaves it as the
    // caller filled it. SQLite's NOCASE folds the ASCII letters A to Z.
    return FindFirst("SELECT * FROM " + Quote(m_tableName) + " WHERE [Alias] = ? COLLATE NOCASE", {rec.Alias},
                     rec);
}

bool TblClient::FindDuplicate(ClientRecord& rec) {
    // A null birthday matches a null birthday, as an equal date would.
    return FindFirst("SELECT * FROM " + Quote(m_tableName) +
                         " WHERE [LastName] = ? COLLATE NOCASE AND [FirstName] = ? COLLATE NOCASE"
                         " AND [Sex] = ? AND [Birthday] IS ?",
                     {rec.LastName, rec.FirstName, int32_t(rec.Sex), rec.Birthday}, rec);
}

void TblClient::BuildValues(const ClientRecord& rec, std::vector<DaoValue>& values,
                            std::vector<uint16_t>& mask) const {
    values = {rec.ClientID,    rec.Alias,       rec.FirstName,   rec.LastName,    rec.Birthday,
              int32_t(rec.Sex), rec.Diagnosis,  rec.Street,      rec.City,        rec.State,
              rec.Zip,         rec.WorkPhone,   rec.HomePhone,   rec.Email,       rec.AddInfo,
              rec.DateCreated, rec.DateUpdated, rec.Medications, rec.csWorkPhone, rec.csHomePhone};
    mask.assign(values.size(), 1);
    // The key is not marked for writing, but its value stays in values[0], where UpdateByKey can
    // find the row to change.
    mask[0] = 0;
}

int32_t TblClient::Add(const ClientRecord& rec) {
    std::vector<DaoValue> values;
    std::vector<uint16_t> mask;
    BuildValues(rec, values, mask);
    return AddRow(values, mask);
}

bool TblClient::Update(const ClientRecord& rec) {
    std::vector<DaoValue> values;
    std::vector<uint16_t> mask;
    BuildValues(rec, values, mask);
    return UpdateByKey(values, mask);
}

void TblClient::ListAll(std::vector<ClientRecord>& out) {
    out.clear();
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoRecordset rs(*m_db);
        rs.Open("SELECT * FROM " + Quote(m_tableName));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // A fresh record for each row keeps values of the previous row from carrying over.
            // After an error, out holds the rows read up to that point.
            ClientRecord rec;
            ReadRow(rs, rec);
            out.push_back(rec);
        }
    } catch (const DaoException& e) {
        ShowError(e);
    }
}
