// DaoStatement.h - one prepared SQL statement with bound parameters.
//
// Prepared and bound in the constructor, finalised in the destructor. Used by
// DaoDatabase::Execute and DaoRecordset. Parameters are bound in order, one per
// '?' in the SQL text.
#ifndef TAVIMO_STORAGE_DAOSTATEMENT_H
#define TAVIMO_STORAGE_DAOSTATEMENT_H

#include "DaoValue.h"

#include <cstdint>
#include <string>
#include <vector>

class DaoDatabase;
struct sqlite3_stmt;

class DaoStatement {
public:
    DaoStatement(const DaoDatabase& db, const std::string& sql, const std::vector<DaoValue>& params = {});
    ~DaoStatement();
    DaoStatement(const DaoStatement&) = delete;
    DaoStatement& operator=(const DaoStatement&) = delete;

    /// Runs to the next row: true when a row is there, false when done.
    bool Step();
    sqlite3_stmt* Handle() const { return m_stmt; }
    /// Statements prepared by this process so far (tests count the SQL of a step).
    static uint64_t PreparedCount();

private:
    const DaoDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

#endif
