// DaoStatement.cpp - preparing, binding and stepping one statement.
#include "DaoStatement.h"

#include "DaoDatabase.h"
#include "DaoException.h"

#include <sqlite3.h>

#include <atomic>

namespace {
// Turns one SQL text and its values into a SQLite statement ready to step. The constructor
// completes compiling and binding or throws, so Step starts with the passed values in place. The
// counter is shared by the whole process and rises before compiling, so refused SQL counts too.
std::atomic<uint64_t> g_prepared{0};
}  // namespace

uint64_t DaoStatement::PreparedCount() { return g_prepared.load(); }

DaoStatement::DaoStatement(const DaoDatabase& db, const std::string& sql, const std::vector<DaoValue>& params)
    : m_db(db) {
    if (!db.IsOpen()) throw DaoException("Object invalid or no longer set.");
    ++g_prepared;
    int rc = sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) db.ThrowLastError(rc);
    // SQLite numbers parameters from 1. A surplus value fails with a range error, while a '?'
    // without a value stays NULL.
    int n = 1;
    for (const DaoValue& v : params) {
        switch (v.GetKind()) {
        case DaoValue::Kind::Null: rc = sqlite3_bind_null(m_stmt, n); break;
        case DaoValue::Kind::Long: rc = sqlite3_bind_int64(m_stmt, n, v.AsLong()); break;
        case DaoValue::Kind::Single: rc = sqlite3_bind_double(m_stmt, n, v.AsSingle()); break;
        case DaoValue::Kind::Date:
            rc = v.AsDate().GetStatus() == OleDateTime::valid ? sqlite3_bind_double(m_stmt, n, v.AsDate().m_dt)
                                                               : sqlite3_bind_null(m_stmt, n);
            break;
        case DaoValue::Kind::Text:
            rc = sqlite3_bind_text64(m_stmt, n, v.AsText().data(), v.AsText().size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        case DaoValue::Kind::Binary:
            // An empty vector may have a null data pointer, which SQLite would bind as NULL; the
            // zero-length zeroblob stays an empty blob.
            rc = v.AsBinary().empty()
                     ? sqlite3_bind_zeroblob(m_stmt, n, 0)
                     : sqlite3_bind_blob64(m_stmt, n, v.AsBinary().data(), v.AsBinary().size(), SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK) {
            // A constructor that throws gets no destructor call, so the statement must be released
            // here.
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            db.ThrowLastError(rc);
        }
        ++n;
    }
}

DaoStatement::~DaoStatement() { sqlite3_finalize(m_stmt); }

bool DaoStatement::Step() {
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_db.ThrowLastError(rc);
}
