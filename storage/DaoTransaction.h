// DaoTransaction.h - a transaction that rolls back unless committed.
//
//   { DaoTransaction t(db); ...writes...; t.Commit(); }
// Leaving the scope without Commit (an exception, an early return) undoes
// every write since the constructor. Transactions do not nest.
#ifndef TAVIMO_STORAGE_DAOTRANSACTION_H
#define TAVIMO_STORAGE_DAOTRANSACTION_H

#include "DaoDatabase.h"

class DaoTransaction {
public:
    explicit DaoTransaction(DaoDatabase& db) : m_db(db) { m_db.BeginTrans(); }
    ~DaoTransaction() {
        if (!m_done) m_db.Rollback();
    }
    DaoTransaction(const DaoTransaction&) = delete;
    DaoTransaction& operator=(const DaoTransaction&) = delete;

    void Commit() {
        m_db.CommitTrans();
        m_done = true;
    }

private:
    DaoDatabase& m_db;
    bool m_done = false;
};

#endif
