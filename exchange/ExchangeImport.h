// ExchangeImport.h - stores the clients and tests of one exchange file into
// the database: ".ex1" volumes (clients found by names, sex and birthday, or
// added) and legacy ".exp" files (found by alias, after the questions).
//
// The file is read as it is inflated (ExchangeFileReader); the arrays of the
// tests read are packed on other threads while the next is read, with the
// memory in flight bounded. A client is added only together with its first
// whole test. The whole import is one transaction:
//   - a damaged or truncated file keeps what was stored before the damage and
//     says in one box what was not imported ("Data format error." ...);
//   - the first database failure (a full disk) ends the import at once, rolls
//     everything back and shows one box, "Unable to write %s." with the
//     database file and the engine's words for the cause.
// UI thread only.
#ifndef TAVIMO_EXCHANGE_EXCHANGEIMPORT_H
#define TAVIMO_EXCHANGE_EXCHANGEIMPORT_H

#include "ClientRecord.h"
#include "ExchangeFormat.h"
#include "TblData.h"

#include <cstdint>
#include <string>
#include <vector>

class DaoDatabase;

class ExchangeImport {
public:
    /// Arrays of tests read ahead and not yet stored, as the memory they may
    /// take (their arrays and what they pack into).
    static constexpr uint64_t kInFlightBytes = uint64_t(16) << 20;

    explicit ExchangeImport(DaoDatabase* db) : m_db(db) {}

    void ImportEx1(const std::string& path);
    void ImportExp(const std::string& path);

private:
    DaoDatabase* m_db;
};

#endif
