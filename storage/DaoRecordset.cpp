// DaoRecordset.cpp - stepping through a query and reading its fields.
#include "DaoRecordset.h"

#include "DaoDatabase.h"
#include "DaoException.h"
#include "DaoStatement.h"

#include <sqlite3.h>

// Reads query results through one DaoStatement, which Open replaces and Close drops. Open maps
// column names to positions and takes the first step itself, so a row or the end is known before
// the caller asks. The getters find their column through Index, which also refuses access without
// a current row, and return copies, since MoveNext replaces the row underneath.
DaoRecordset::DaoRecordset(DaoDatabase& db) : m_db(db) {}
DaoRecordset::~DaoRecordset() = default;

void DaoRecordset::Open(const std::string& sql, const std::vector<DaoValue>& params) {
    Close();
    m_stmt = std::make_unique<DaoStatement>(m_db, sql, params);
    const int n = sqlite3_column_count(m_stmt->Handle());
    // emplace keeps an existing entry, so when two result columns share a name, that name reads
    // the leftmost one.
    for (int i = 0; i < n; ++i) m_columns.emplace(sqlite3_column_name(m_stmt->Handle(), i), i);
    // If this step throws, m_eof is still true from Close and Index keeps refusing reads.
    m_eof = !m_stmt->Step();
}

void DaoRecordset::Close() {
    m_stmt.reset();
    m_columns.clear();
    m_eof = true;
}

void DaoRecordset::MoveNext() {
    if (m_eof) throw DaoException("No current record.");
    m_eof = !m_stmt->Step();
}

int DaoRecordset::Index(const std::string& field) const {
    if (m_eof) throw DaoException("No current record.");
    auto it = m_columns.find(field);
    if (it == m_columns.end()) throw DaoException("Item not found in this collection.");
    return it->second;
}

bool DaoRecordset::IsNull(const std::string& field) const {
    return sqlite3_column_type(m_stmt->Handle(), Index(field)) == SQLITE_NULL;
}

int32_t DaoRecordset::GetLong(const std::string& field) const {
    return static_cast<int32_t>(sqlite3_column_int64(m_stmt->Handle(), Index(field)));
}

float DaoRecordset::GetSingle(const std::string& field) const {
    return static_cast<float>(sqlite3_column_double(m_stmt->Handle(), Index(field)));
}

OleDateTime DaoRecordset::GetDate(const std::string& field) const {
    const int i = Index(field);
    OleDateTime d;
    if (sqlite3_column_type(m_stmt->Handle(), i) == SQLITE_NULL) {
        d.SetStatus(OleDateTime::null);
    } else {
        d.m_dt = sqlite3_column_double(m_stmt->Handle(), i);
    }
    return d;
}

std::string DaoRecordset::GetText(const std::string& field) const {
    const int i = Index(field);
    const unsigned char* t = sqlite3_column_text(m_stmt->Handle(), i);
    if (!t) return {};
    // The length is asked for after sqlite3_column_text, because that call may convert the value
    // to UTF-8. Passing it explicitly also keeps embedded NUL bytes.
    return std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(m_stmt->Handle(), i));
}

std::vector<uint8_t> DaoRecordset::GetBinary(const std::string& field) const {
    const int i = Index(field);
    const uint8_t* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt->Handle(), i));
    const int n = sqlite3_column_bytes(m_stmt->Handle(), i);
    if (!p || n <= 0) return {};
    return std::vector<uint8_t>(p, p + n);
}
