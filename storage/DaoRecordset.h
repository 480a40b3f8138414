// DaoRecordset.h - a forward cursor over the rows of one query, fields read by
// name.
//
// Open() runs the query (values as bound parameters) and stands on the first
// row; IsEOF() tells when the rows are used up. A recordset lives for one
// operation. The getters throw DaoException for a field the query does not
// have ("Item not found in this collection.").
#ifndef TAVIMO_STORAGE_DAORECORDSET_H
#define TAVIMO_STORAGE_DAORECORDSET_H

#include "DaoValue.h"
#include "OleDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DaoDatabase;
class DaoStatement;

class DaoRecordset {
public:
    explicit DaoRecordset(DaoDatabase& db);
    ~DaoRecordset();
    DaoRecordset(const DaoRecordset&) = delete;
    DaoRecordset& operator=(const DaoRecordset&) = delete;

    void Open(const std::string& sql, const std::vector<DaoValue>& params = {});
    void Close();
    bool IsOpen() const { return m_stmt != nullptr; }
    bool IsEOF() const { return m_eof; }
    void MoveNext();

    bool HasField(const std::string& field) const { return m_columns.count(field) != 0; }
    bool IsNull(const std::string& field) const;
    /// Integer columns (a null reads as 0).
    int32_t GetLong(const std::string& field) const;
    /// Single columns (a null reads as 0).
    float GetSingle(const std::string& field) const;
    /// Date columns: a null gives status null.
    OleDateTime GetDate(const std::string& field) const;
    /// Text and memo columns (a null reads as "").
    std::string GetText(const std::string& field) const;
    /// Long-binary columns (a null reads as no bytes).
    std::vector<uint8_t> GetBinary(const std::string& field) const;

private:
    int Index(const std::string& field) const;

    DaoDatabase& m_db;
    std::unique_ptr<DaoStatement> m_stmt;
    std::map<std::string, int> m_columns;
    bool m_eof = true;
};

#endif
