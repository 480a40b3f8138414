// DaoReadScope.h - many reads under one shared lock.
//
//   { DaoReadScope r(db); ...reads... }
// Outside a transaction every statement takes and drops the file lock and
// checks the file again; a run of many small reads (a result list) does that
// once instead. Inside a running transaction the scope does nothing. Reads
// only: the scope ends by rolling back, so a write inside it would be lost.
#ifndef TAVIMO_STORAGE_DAOREADSCOPE_H
#define TAVIMO_STORAGE_DAOREADSCOPE_H

#include "DaoDatabase.h"

class DaoReadScope {
public:
    explicit DaoReadScope(DaoDatabase& db) : m_db(db), m_owned(db.BeginRead()) {}
    ~DaoReadScope() {
        if (m_owned) m_db.Rollback();
    }
    DaoReadScope(const DaoReadScope&) = delete;
    DaoReadScope& operator=(const DaoReadScope&) = delete;

private:
    DaoDatabase& m_db;
    bool m_owned;
};

#endif
