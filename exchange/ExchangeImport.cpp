// ExchangeImport.cpp - ".ex1" and ".exp" files into the database.
#include "ExchangeImport.h"

#include "DaoDatabase.h"
#include "DaoErrorCapture.h"
#include "DaoException.h"
#include "ExchangeFileReader.h"
#include "FillText.h"
#include "LocaleDateText.h"
#include "OperatorInterface.h"
#include "Status.h"
#include "TblClient.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <unordered_map>

namespace {

// Code of the import failures logged here (the detail says what was not imported).
constexpr int kImportFailed = 1;

const char* const kNotImported = "Data format error.\nNot imported: %s.";
const char* const kUnableToWrite = "Unable to write %s.";
const char* const kEx1Overwrite =
    "You are about to add test data to '%s %s' record in the database. Such test data (%s) already exists in "
    "it. Would you like to overwrite it?";
const char* const kExpClientExists =
    "You are about to add test data to  '%s %s' record in the database. Such patient record exists. Would you "
    "like to add data to this record?";
const char* const kExpClientMissing =
    "You are about to add test data to '%s %s' record in the database. Such patient record doesn't exist. "
    "Would you like to create such record, then add data to it?";
const char* const kExpOverwrite =
    "You are about to add test data to '%s %s' record in the database. Such test data already exists in it. "
    "Would you like to overwrite it?";
const char* const kImportDone = "Test data has been successfully added to the database.";
const char* const kWholeFile = "the whole file";
const char* const kAndTheRest = " and all that follows it";

/// The creation time in whole seconds (the stream carries no milliseconds).
long long SecondsKey(const OleDateTime& d) {
    if (d.GetStatus() != OleDateTime::valid) return LLONG_MIN;
    return std::llround(OleDaysBetween(d, OleDateTime(0.0)) * 86400.0);
}

/// The stored tests of one client by what makes two tests the same
/// (DateCreate to the second, TestType, PartType, Time): the row of each.
class StoredTests {
public:
    void Add(const TestRecord& r) { m_rows.emplace(KeyOf(r), r.DataID); }  // the first row of a key stays
    void AddAll(const std::vector<TestRecord>& rows) {
        for (const auto& r : rows) Add(r);
    }
    /// The row that holds a test the same as r; 0 when none.
    int32_t Find(const TestRecord& r) const {
        const auto it = m_rows.find(KeyOf(r));
        return it == m_rows.end() ? 0 : it->second;
    }

private:
    using Key = std::tuple<long long, int32_t, int32_t, int32_t>;
    struct Hash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<long long>()(std::get<0>(k));
            for (int32_t v : {std::get<1>(k), std::get<2>(k), std::get<3>(k)}) h = h * 1000003u ^ std::hash<int32_t>()(v);
            return h;
        }
    };
    static Key KeyOf(const TestRecord& r) { return {SecondsKey(r.DateCreate), r.TestType, r.PartType, int32_t(r.Time)}; }
    std::unordered_map<Key, int32_t, Hash> m_rows;
};

/// Adds the test to the client, or overwrites the stored one it repeats
/// (after the question when ask). True when a row was written.
bool StoreTest(TblData& data, int32_t clientId, TestRecord& rec, TblData::PackedArrays&& arrays,
               StoredTests& stored, bool ask, const std::string& question) {
    rec.ClientID = clientId;
    rec.QualityRR = 0.0f;
    if (const int32_t row = stored.Find(rec)) {
        if (ask && Operator().MessageBox(question, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            return false;
        rec.DataID = row;
        return data.UpdatePacked(rec, std::move(arrays));
    }
    rec.DataID = data.AddPacked(rec, std::move(arrays));
    if (rec.DataID == 0) return false;
    // Later records of the same file are compared with this one too.
    stored.Add(rec);
    return true;
}

/// How the box names a test: with its date once its header was read.
std::string TestName(const ClientRecord& c, const TestRecord& rec, bool headerRead) {
    const std::string who = "'" + c.FirstName + " " + c.LastName + "'";
    return headerRead ? "the test of " + who + " (" + LocaleDateText(rec.DateCreate) + ")" : "a test of " + who;
}

/// The test's arrays as the table stores them.
TblData::PackedArrays PackNow(const ExchangeTest& t) { return TblData::PackSampleArrays(&t.rr, &t.signal, &t.beats); }

/// Memory a test read ahead may take until stored: its arrays and note, and
/// as much again twice for what they pack into (the signal grows to floats).
uint64_t CostOf(const ExchangeTest& t) {
    const uint64_t raw = 2 * t.signal.size() + 2 * t.rr.size() + 4 * t.beats.size() + t.rec.Note.size();
    return 3 * raw;
}

/// A decoded test whose arrays are packed on another thread.
struct PendingTest {
    int32_t clientId = 0;
    std::string question;
    uint64_t cost = 0;
    std::unique_ptr<ExchangeTest> test;
    std::future<TblData::PackedArrays> arrays;
};

/// The import's transaction and its database errors: the first error ends
/// the import, and Close() then rolls everything back and reports it once.
class ImportBatch {
public:
    explicit ImportBatch(DaoDatabase* db) : m_db(db) {
        try {
            m_db->BeginTrans();
            m_began = true;
        } catch (const DaoException& e) {
            m_errors.Keep(e);
            (void)LogFailure("import", e.ToStatus());
        }
    }
    ~ImportBatch() {
        if (m_began) m_db->Rollback();
    }
    ImportBatch(const ImportBatch&) = delete;
    ImportBatch& operator=(const ImportBatch&) = delete;

    bool Failed() const { return m_errors.Failed(); }
    /// Commits; after a failure, rolls back and shows "Unable to write %s."
    /// with the engine's description of the first error.
    /// True when committed.
    bool Close() {
        if (!m_errors.Failed()) {
            try {
                m_db->CommitTrans();
                m_began = false;
                return true;
            } catch (const DaoException& e) {
                m_errors.Keep(e);
                (void)LogFailure("import", e.ToStatus());
            }
        }
        m_db->Rollback();
        m_began = false;
        (void)LogFailure("import", Status::Failure(kImportFailed, "rolled back: " + m_errors.Description()));
        // The engine's words give the cause ("database or disk is full").
        Operator().MessageBox(FillText(kUnableToWrite, {m_db->GetPath()}) + "\n" + m_errors.Description(),
                              MsgButtons::Ok, MsgIcon::Error);
        return false;
    }

private:
    DaoDatabase* m_db;
    DaoErrorCapture m_errors;  // before any table operation
    bool m_began = false;
};

void ShowNotImported(const std::string& what) {
    if (!what.empty()) Operator().MessageBox(FillText(kNotImported, {what}));
}

}  // namespace

void ExchangeImport::ImportEx1(const std::string& path) {
    ExchangeFileReader in;
    if (Status s = in.Open(path); !s.ok()) {
        (void)LogFailure("import", s);
        ShowNotImported(kWholeFile);
        return;
    }
    ImportBatch batch(m_db);
    TblClient clients(m_db);
    TblData data(m_db);
    // The stored tests of each client met, with the rows added from this file.
    std::map<int32_t, StoredTests> stored;
    std::deque<PendingTest> pending;
    uint64_t inFlight = 0;
    bool readAny = false;  // a test was read whole
    const size_t ahead = std::max(1u, std::thread::hardware_concurrency());
    auto storeOldest = [&] {
        PendingTest p = std::move(pending.front());
        pending.pop_front();
        inFlight -= p.cost;
        TblData::PackedArrays arrays = p.arrays.get();
        if (!batch.Failed())
            (void)StoreTest(data, p.clientId, p.test->rec, std::move(arrays), stored[p.clientId], true, p.question);
    };
    // Found, or added now that its first test is whole; 0 after a database failure.
    auto clientFor = [&](const ClientRecord& client) -> int32_t {
        ClientRecord found = client;
        int32_t id = 0;
        if (clients.FindDuplicate(found)) {
            id = found.ClientID;
            if (!stored.count(id)) {
                std::vector<TestRecord> rows;
                data.ListByClient(id, rows);
                stored[id].AddAll(rows);
            }
        } else {
            id = clients.Add(client);
            stored[id];
        }
        return batch.Failed() ? 0 : id;
    };
    // What of the file was not read, "" when all of it was (or the database failed).
    auto readVolume = [&]() -> std::string {
        for (;;) {
            ClientRecord client;
            if (!in.ReadClient(client)) return std::string("a client record") + kAndTheRest;
            int32_t clientId = 0;
            std::string last;  // the last test read
            uint32_t marker = EXPORT_MARK_NEXT_TEST;
            while (marker == EXPORT_MARK_NEXT_TEST) {
                auto test = std::make_unique<ExchangeTest>();
                const ExchangeFileReader::TestRead got = in.ReadTest(*test);
                if (got != ExchangeFileReader::TestRead::Whole)
                    return TestName(client, test->rec, got == ExchangeFileReader::TestRead::HeaderOnly) + kAndTheRest;
                if (clientId == 0 && (clientId = clientFor(client)) == 0) return "";
                last = "all that follows " + TestName(client, test->rec, true);
                PendingTest p;
                p.clientId = clientId;
                p.question =
                    FillText(kEx1Overwrite, {client.FirstName, client.LastName, LocaleDateText(test->rec.DateCreate)});
                p.cost = CostOf(*test);
                while (!pending.empty() && (pending.size() >= ahead || inFlight + p.cost > kInFlightBytes))
                    storeOldest();
                if (batch.Failed()) return "";
                p.arrays = std::async(std::launch::async | std::launch::deferred, [t = test.get()] {
                    TblData::PackedArrays packed = PackNow(*t);
                    // Only the packed arrays are stored: the others go now.
                    t->signal = {}, t->rr = {}, t->beats = {};
                    return packed;
                });
                p.test = std::move(test);
                inFlight += p.cost;
                pending.push_back(std::move(p));
                readAny = true;
                if (!in.ReadMarker(marker)) return last;
                // Older writers put 3 before the end of a volume: after a 3, a 2 or 1
                // ends the block (a test record never starts with either).
                uint32_t next = 0;
                if (marker == EXPORT_MARK_NEXT_TEST && in.PeekU32(next) &&
                    (next == EXPORT_MARK_CLIENT_END || next == EXPORT_MARK_VOLUME_END))
                    (void)in.ReadMarker(marker);
            }
            if (marker == EXPORT_MARK_VOLUME_END) return "";
            if (marker != EXPORT_MARK_CLIENT_END || !in.ReadMarker(marker)) return last;
            if (marker == EXPORT_MARK_VOLUME_END) return "";
            if (marker != EXPORT_MARK_NEXT_CLIENT) return last;
        }
    };
    const std::string notImported = readVolume();
    if (!notImported.empty()) (void)LogFailure("import", Status::Failure(kImportFailed, in.Problem()));
    // What was read before the end or the bad record is stored first.
    while (!pending.empty()) storeOldest();
    if (batch.Close()) ShowNotImported(readAny || notImported.empty() ? notImported : kWholeFile);
}

void ExchangeImport::ImportExp(const std::string& path) {
    // Read whole before anything is asked or stored: a damaged first test
    // adds no client.
    ExchangeFileReader in;
    ClientRecord client;
    ExchangeTest first, second;
    Status opened = in.Open(path);
    if (!opened.ok() || !in.ReadClient(client) || in.ReadTest(first) != ExchangeFileReader::TestRead::Whole) {
        (void)LogFailure("import", opened.ok() ? Status::Failure(kImportFailed, in.Problem()) : opened);
        ShowNotImported(kWholeFile);
        return;
    }
    const bool hasSecond = first.rec.TestType == 1 || first.rec.TestType == 2;
    std::string notImported;
    if (hasSecond) {
        const ExchangeFileReader::TestRead got = in.ReadTest(second);
        if (got != ExchangeFileReader::TestRead::Whole) {
            (void)LogFailure("import", Status::Failure(kImportFailed, in.Problem()));
            notImported = TestName(client, second.rec, got == ExchangeFileReader::TestRead::HeaderOnly);
        }
    }
    ImportBatch batch(m_db);
    TblClient clients(m_db);
    TblData data(m_db);
    ClientRecord found = client;
    int32_t clientId = 0;
    StoredTests stored;
    // An empty alias names no client.
    const bool exists = !client.Alias.empty() && clients.FindByAlias(found);
    if (batch.Failed()) return (void)batch.Close();
    const char* const ask = exists ? kExpClientExists : kExpClientMissing;
    if (Operator().MessageBox(FillText(ask, {client.FirstName, client.LastName}), MsgButtons::YesNo,
                              MsgIcon::Question) != MsgResult::Yes)
        return;
    if (exists) {
        clientId = found.ClientID;
        std::vector<TestRecord> rows;
        data.ListByClient(clientId, rows);
        stored.AddAll(rows);
    } else {
        clientId = clients.Add(client);
    }
    const std::string question = FillText(kExpOverwrite, {client.FirstName, client.LastName});
    bool firstStored = false, secondStored = false;
    if (!batch.Failed()) firstStored = StoreTest(data, clientId, first.rec, PackNow(first), stored, true, question);
    if (hasSecond && notImported.empty() && !batch.Failed())
        secondStored = StoreTest(data, clientId, second.rec, PackNow(second), stored, !firstStored, question);
    if (!batch.Close()) return;
    if (firstStored || secondStored) Operator().MessageBox(kImportDone);
    ShowNotImported(notImported);
}
