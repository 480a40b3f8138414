// TblClient.h - the client table: one row per person tested.
//
// Columns (in order): ClientID (key), Alias Text(10), FirstName, LastName,
// Birthday, Sex, Diagnosis, Street, City, State Text(2), Zip, WorkPhone,
// HomePhone, Email, AddInfo, "Date Created", "Date Updated", Medications,
// csWorkPhone, csHomePhone. Finders by text bind every value as a parameter.
#ifndef TAVIMO_STORAGE_TBLCLIENT_H
#define TAVIMO_STORAGE_TBLCLIENT_H

#include "ClientRecord.h"
#include "DaoTable.h"

#include <vector>

class DaoRecordset;

class TblClient : public DaoTable {
public:
    explicit TblClient(DaoDatabase* db);

    /// Copies the current row of rs into out and builds the display name.
    void ReadRow(const DaoRecordset& rs, ClientRecord& out);
    bool FindById(int32_t clientId, ClientRecord& out);
    /// The first row whose Alias equals rec.Alias, read into rec.
    bool FindByAlias(ClientRecord& rec);
    /// The first row with rec's LastName, FirstName, Sex and Birthday, read into rec.
    bool FindDuplicate(ClientRecord& rec);
    /// Inserts columns 1 to 19; the new ClientID, 0 on failure.
    int32_t Add(const ClientRecord& rec);
    /// Writes columns 1 to 19 into the row rec.ClientID.
    bool Update(const ClientRecord& rec);
    /// Every row in table order (empty on an empty table).
    void ListAll(std::vector<ClientRecord>& out);

private:
    bool DefineFields();
    /// Opens sql with params and reads the first row into out; false when none.
    bool FindFirst(const std::string& sql, const std::vector<DaoValue>& params, ClientRecord& out);
    void BuildValues(const ClientRecord& rec, std::vector<DaoValue>& values, std::vector<uint16_t>& mask) const;
};

#endif
