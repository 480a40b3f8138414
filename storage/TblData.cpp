// TblData.cpp - columns, arrays, queries and format upgrades of the test data table.
#include "TblData.h"

#include "DaoException.h"
#include "DaoRecordset.h"
#include "DaoTransaction.h"
#include "OperatorInterface.h"
#include "StoredCodes.h"
#include "TblInfo.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <unordered_map>

// Stores test rows together with their RR, ECG and QRS arrays, lists them by client, protocol and
// date, and upgrades older files. Header columns and arrays travel separately: the list queries
// leave the blobs out, and LoadArrays fetches them for one row by its DataID. On the way in,
// arrays are packed first, BuildValues then turns record and blobs into values and mask, and the
// base class writes the row. How the ECG bytes are decoded depends on the settings row's version,
// so an upgrade changes rows and version in one transaction.
static_assert(std::endian::native == std::endian::little, "the blobs are little-endian byte images");

namespace {

/// The columns of a row without its arrays.
const char* const kHeaderColumns =
    "[DataID], [ClientID], [TestType], [Time], [SampleRate], [DateCreate], [PartType], [Note], [DeviceType], "
    "[QualityRR], [Compress]";

/// Sample rate of the pulse-wave sensor's rows after the version-2 upgrade (samples per second).
constexpr int16_t kUpgradedPulseRate = 240;

// Copies the vector's memory as it stands, hence the byte-order assertion above. The empty case is
// skipped because data() may then be null, which memcpy must not receive.
template <typename T>
std::vector<uint8_t> ToBytes(const std::vector<T>& v) {
    std::vector<uint8_t> b(v.size() * sizeof(T));
    if (!v.empty()) std::memcpy(b.data(), v.data(), b.size());
    return b;
}

// Inverse of ToBytes. Bytes that do not fill a whole element are dropped: 5 bytes read as int16_t
// give 2 elements. Copying, rather than casting the pointer, avoids alignment trouble.
template <typename T>
std::vector<T> FromBytes(const std::vector<uint8_t>& b) {
    std::vector<T> v(b.size() / sizeof(T));
    if (!v.empty()) std::memcpy(v.data(), b.data(), v.size() * sizeof(T));
    return v;
}

/// A stored float sample as int16: truncated toward zero, clamped, NaN as 0.
int16_t SampleToInt16(float x) {
    // NaN and the limits are handled before the cast, because converting a float outside the
    // target range is undefined behaviour. Examples: -3.7 gives -3, 40000.0 gives 32767.
    if (std::isnan(x)) return 0;
    const float t = std::trunc(x);
    if (t <= -32768.0f) return std::numeric_limits<int16_t>::min();
    if (t >= 32767.0f) return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(t);
}

/// Runs the progress bar of the status line for one pass over n rows.
class ProgressBar {
public:
    // The bar lives as long as the object, so an early return or an exception during the pass
    // still removes it.
    explicit ProgressBar(size_t n) { Operator().CreateProgress(static_cast<int>(n)); }
    ~ProgressBar() { Operator().DestroyProgress(); }
    void Step() { Operator().StepProgress(); }
};

}  // namespace

TblData::TblData(DaoDatabase* db) : DaoTable(db) {
    m_tableName = "TblData";
    CheckSchema(DefineFields());
}

// The order here fixes the column numbers that BuildValues uses as bare indices: ClientID is 1, RR
// 7, ECG 8, QRS 9, Compress 13. Inserting or moving a column means changing those indices too. The
// chain stops at the first AddField that fails, and that false is handed to CheckSchema.
bool TblData::DefineFields() {
    m_fields.clear();
    m_fields.reserve(kMaxFields);
    return AddField("DataID", dbLong, 0, dbAutoIncrField, true) && AddField("ClientID", dbLong) &&
           AddField("TestType", dbInteger) && AddField("Time", dbInteger) && AddField("SampleRate", dbInteger) &&
           AddField("DateCreate", dbDate) && AddField("PartType", dbInteger) && AddField("RR", dbLongBinary) &&
           AddField("ECG", dbLongBinary) && AddField("QRS", dbLongBinary) &&
           AddField("Note", dbMemo, 0, 0, false, true) && AddField("DeviceType", dbInteger) &&
           AddField("QualityRR", dbSingle) && AddField("Compress", dbInteger);
}

// Fetches by column name, so the query must select the names in kHeaderColumns, though their order
// does not matter.
void TblData::ReadRow(const DaoRecordset& rs, TestRecord& out) {
    out.DataID = rs.GetLong("DataID");
    out.ClientID = rs.GetLong("ClientID");
    out.TestType = rs.GetLong("TestType");
    out.Time = static_cast<int16_t>(rs.GetLong("Time"));
    out.SampleRate = static_cast<int16_t>(rs.GetLong("SampleRate"));
    out.DateCreate = rs.GetDate("DateCreate");
    out.PartType = rs.GetLong("PartType");
    out.Note = rs.GetText("Note");
    out.DeviceType = rs.GetLong("DeviceType");
    out.QualityRR = rs.GetSingle("QualityRR");
    // One stored integer carries two facts: the low four bits say how RR is stored, and a separate
    // bit marks format 2.
    const int32_t code = rs.GetLong("Compress");
    out.Compress = static_cast<int16_t>(code & 0x0F);
    out.CompressFormat = (code & COMPRESS_FORMAT_BIT) ? 2 : 1;
}

// Lets database errors through to the caller, with out holding the rows read before the failure.
// The where text is appended directly after the table name, so it must be empty or begin with a
// space.
void TblData::ReadList(const std::string& where, const std::vector<DaoValue>& params, std::vector<TestRecord>& out) {
    out.clear();
    if (!m_db) throw DaoException("Object invalid or no longer set.");
    DaoRecordset rs(*m_db);
    rs.Open(std::string("SELECT ") + kHeaderColumns + " FROM " + Quote(m_tableName) + where, params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        TestRecord rec;
        ReadRow(rs, rec);
        out.push_back(rec);
    }
}

// Variant for display: an error is shown and the rows read so far stay in out, so the caller
// cannot tell a partial list from a full one. RunUpgrade uses ReadList for that reason.
void TblData::List(const std::string& where, const std::vector<DaoValue>& params, std::vector<TestRecord>& out) {
    try {
        ReadList(where, params, out);
    } catch (const DaoException& e) {
        ShowError(e);
    }
}

bool TblData::FindById(int32_t dataId, TestRecord& out) {
    std::vector<TestRecord> rows;
    List(" WHERE [DataID] = " + std::to_string(dataId), {}, rows);
    if (rows.empty()) return false;
    out = rows.front();
    return true;
}

// Client 0 means no filter: the rows of all clients are listed.
void TblData::ListByClient(int32_t clientId, std::vector<TestRecord>& out) {
    if (clientId == 0) List("", {}, out);
    else List(" WHERE [ClientID] = " + std::to_string(clientId), {}, out);
}

void TblData::ListByClientProtocolPart(int32_t clientId, int32_t testType, int32_t partType,
                                       std::vector<TestRecord>& out) {
    List(" WHERE [ClientID] = " + std::to_string(clientId) + " AND [TestType] = " + std::to_string(testType) +
             " AND [PartType] = " + std::to_string(partType) + " ORDER BY [DateCreate]",
         {}, out);
}

void TblData::ListByClientProtocol(int32_t clientId, int32_t testType, std::vector<TestRecord>& out) {
    List(" WHERE [ClientID] = " + std::to_string(clientId) + " AND [TestType] = " + std::to_string(testType) +
             " ORDER BY [DateCreate]",
         {}, out);
}

void TblData::ListAll(std::vector<TestRecord>& out) { List("", {}, out); }

// Looks for a test part that follows a recording made at dateCreate, with the same client,
// protocol, device and sample rate. Returns its DataID or 0.
int32_t TblData::FindTestPart(int32_t clientId, const OleDateTime& dateCreate, int32_t testType, int32_t sampleRate,
                              int32_t deviceType) {
    // The search ends with the calendar day, so a recording started at 23:50 finds no part made
    // after midnight, although that may lie within the 30 minutes.
    OleDateTime endOfDay(dateCreate.GetYear(), dateCreate.GetMonth(), dateCreate.GetDay(), 23, 59, 59);
    std::vector<TestRecord> rows;
    List(" WHERE [ClientID] = " + std::to_string(clientId) + " AND [TestType] = " + std::to_string(testType) +
             " AND [DeviceType] = " + std::to_string(deviceType) + " AND [SampleRate] = " +
             std::to_string(sampleRate) + " AND [DateCreate] > ? AND [DateCreate] < ? ORDER BY [DateCreate]",
         {dateCreate, endOfDay}, rows);
    if (rows.empty()) return 0;
    // Only the earliest later row counts. For 10:00 a test part at 10:20 is returned; one at 10:31
    // gives 0, and so does a row of another part type at 10:05, even if a test part follows it.
    const TestRecord& first = rows.front();
    const double window = 1.0 / 48.0;  // 30 minutes in days
    return first.PartType == PART_TEST && first.DateCreate.m_dt < dateCreate.m_dt + window ? first.DataID : 0;
}

int32_t TblData::FindBaselinePart(int32_t clientId, int32_t testType, const OleDateTime& dateCreate) {
    return FindBaselineParts(clientId, testType, {dateCreate}).front();
}

// Answers many dates with one query. The result runs parallel to dates, with 0 where no pair was
// found, and keeps that length after a database error, which is why FindBaselinePart can take
// front() of it.
std::vector<int32_t> TblData::FindBaselineParts(int32_t clientId, int32_t testType,
                                                const std::vector<OleDateTime>& dates) {
    // The first pair (baseline row, test row) of neighbours in date order for
    // each test row's date; two null dates count as equal.
    std::unordered_map<double, int32_t> byDate;
    int32_t byNullDate = 0;
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoRecordset rs(*m_db);
        rs.Open("SELECT [DataID], [PartType], [DateCreate] FROM " + Quote(m_tableName) +
                    " WHERE [ClientID] = ? AND [TestType] = ? ORDER BY [DateCreate]",
                {clientId, testType});
        int32_t previousId = 0, previousPart = -1;
        bool first = true;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            const int32_t id = rs.GetLong("DataID"), part = rs.GetLong("PartType");
            // A pair counts only when the two rows are direct neighbours. Parts 0, 0, 1 with IDs
            // 5, 6, 7 give 6 for the date of row 7.
            if (!first && previousPart == 0 && part == 1) {
                const OleDateTime d = rs.GetDate("DateCreate");
                if (d.GetStatus() == OleDateTime::null) {
                    if (byNullDate == 0) byNullDate = previousId;
                } else {
                    // emplace does not replace an existing key, so the first pair of a date wins.
                    // The null-date branch gets the same effect by testing for 0.
                    byDate.emplace(d.m_dt, previousId);
                }
            }
            first = false;
            previousId = id;
            previousPart = part;
        }
    } catch (const DaoException& e) {
        ShowError(e);
    }
    std::vector<int32_t> ids;
    ids.reserve(dates.size());
    for (const OleDateTime& d : dates) {
        if (d.GetStatus() == OleDateTime::null) {
            ids.push_back(byNullDate);
            continue;
        }
        const auto it = byDate.find(d.m_dt);
        ids.push_back(it == byDate.end() ? 0 : it->second);
    }
    return ids;
}

// With no readable settings row the file counts as version 1, and LoadArrays then takes the ECG as
// 16-bit samples.
int16_t TblData::DatabaseVersion() {
    TblInfo info(m_db);
    InfoRecord rec;
    return info.Read(rec) ? rec.Version : DB_VERSION_1;
}

// Null pointers mark arrays that are not wanted; the others are cleared first. True means at least
// one array has content, even if an error cut the reading short.
bool TblData::LoadSignals(int32_t dataId, std::vector<int16_t>* rr, std::vector<int16_t>* signal,
                          std::vector<int32_t>* beats) {
    if (rr) rr->clear();
    if (signal) signal->clear();
    if (beats) beats->clear();
    try {
        // The version matters only for decoding the ECG, so the settings row is not read when no
        // signal is asked for.
        return LoadArrays(dataId, signal ? DatabaseVersion() : DB_VERSION_CURRENT, rr, signal, beats);
    } catch (const DaoException& e) {
        ShowError(e);
        return (rr && !rr->empty()) || (signal && !signal->empty()) || (beats && !beats->empty());
    }
}

// Throws database errors instead of showing them, so that an upgrade can abort on them. It does
// not clear the outputs: an array that is absent or does not unpack leaves its vector as the
// caller passed it, and the remaining arrays are still tried.
bool TblData::LoadArrays(int32_t dataId, int16_t version, std::vector<int16_t>* rr, std::vector<int16_t>* signal,
                         std::vector<int32_t>* beats) {
    if (!m_db) throw DaoException("Object invalid or no longer set.");
    std::string cols = "[Compress]";
    if (rr) cols += ", [RR]";
    if (signal) cols += ", [ECG]";
    if (beats) cols += ", [QRS]";
    DaoRecordset rs(*m_db);
    rs.Open("SELECT " + cols + " FROM " + Quote(m_tableName) + " WHERE [DataID] = " + std::to_string(dataId));
    if (rs.IsEOF()) return false;
    bool any = false;
    const int32_t code = rs.GetLong("Compress") & 0x0F;
    std::vector<uint8_t> bytes;
    if (rr) {
        std::vector<uint8_t> stored = rs.GetBinary("RR");
        // Raw RR has no length prefix and must not reach UncompressBlob; the short circuit skips
        // the call, and the swap below moves the raw bytes to where the unpacked ones would be.
        if (!stored.empty() && (code == COMPRESS_RR_RAW || UncompressBlob(stored, bytes))) {
            if (code == COMPRESS_RR_RAW) bytes.swap(stored);
            *rr = FromBytes<int16_t>(bytes);
            any = true;
        }
    }
    if (signal) {
        std::vector<uint8_t> stored = rs.GetBinary("ECG");
        if (!stored.empty() && UncompressBlob(stored, bytes)) {
            if (version == DB_VERSION_1) {
                *signal = FromBytes<int16_t>(bytes);
            } else {
                const std::vector<float> samples = FromBytes<float>(bytes);
                signal->resize(samples.size());
                for (size_t i = 0; i < samples.size(); ++i) (*signal)[i] = SampleToInt16(samples[i]);
            }
            any = true;
        }
    }
    if (beats) {
        std::vector<uint8_t> stored = rs.GetBinary("QRS");
        if (!stored.empty() && UncompressBlob(stored, bytes)) {
            *beats = FromBytes<int32_t>(bytes);
            any = true;
        }
    }
    return any;
}

// A null or empty array, or one that fails to pack, leaves its member unset, and BuildValues then
// does not write that column. The compress code is set only along with rr, since it tells the
// reader how those bytes are stored.
TblData::PackedArrays TblData::PackArrays(const std::vector<int16_t>* rr, const std::vector<float>* signal,
                                          const std::vector<int32_t>* beats) {
    PackedArrays out;
    std::vector<uint8_t> packed;
    if (rr && !rr->empty()) {
        std::vector<uint8_t> raw = ToBytes(*rr);
        // Stored raw when the packed stream does not fit in the raw size.
        if (CompressBlob(raw, packed) && packed.size() - 4 <= raw.size()) {
            out.rr = std::move(packed);
            out.compress = int32_t(COMPRESS_RR_PACKED | COMPRESS_FLOAT_ECG);
        } else {
            out.rr = std::move(raw);
            out.compress = int32_t(COMPRESS_RR_RAW | COMPRESS_FLOAT_ECG);
        }
    }
    if (signal && !signal->empty() && CompressBlob(ToBytes(*signal), packed)) out.signal = std::move(packed);
    if (beats && !beats->empty() && CompressBlob(ToBytes(*beats), packed)) out.beats = std::move(packed);
    return out;
}

// Takes 16-bit samples but stores them as floats, the same ECG form PackArrays produces.
TblData::PackedArrays TblData::PackSampleArrays(const std::vector<int16_t>* rr, const std::vector<int16_t>* samples,
                                                const std::vector<int32_t>* beats) {
    PackedArrays out = PackArrays(rr, nullptr, beats);
    std::vector<uint8_t> packed;
    if (samples && !samples->empty() && CompressSamplesAsFloats(*samples, packed)) out.signal = std::move(packed);
    return out;
}

// Columns whose mask stays 0 are not written. An update without rr therefore leaves both RR and
// Compress alone, so the stored bytes and their code stay matched; an insert without rr has no
// earlier code and gets the packed one as default.
void TblData::BuildValues(const TestRecord& rec, PackedArrays&& arrays, bool insert,
                          std::vector<DaoValue>& values, std::vector<uint16_t>& mask) const {
    values.assign(m_fields.size(), DaoValue());
    mask.assign(m_fields.size(), 0);
    auto set = [&](size_t i, DaoValue v) {
        values[i] = std::move(v);
        mask[i] = 1;
    };
    // Only the value is set, without a mask: the key selects the row in an update and is not
    // written.
    values[0] = rec.DataID;
    set(1, rec.ClientID);
    set(2, rec.TestType);
    set(3, int32_t(rec.Time));
    set(4, int32_t(rec.SampleRate));
    set(5, rec.DateCreate);
    set(6, rec.PartType);
    set(10, rec.Note);
    set(11, rec.DeviceType);
    set(12, rec.QualityRR);
    if (arrays.rr) set(7, std::move(*arrays.rr));
    if (arrays.compress) set(13, *arrays.compress);
    else if (insert) set(13, int32_t(COMPRESS_RR_PACKED | COMPRESS_FLOAT_ECG));
    if (arrays.signal) set(8, std::move(*arrays.signal));
    if (arrays.beats) set(9, std::move(*arrays.beats));
}

int32_t TblData::Add(const TestRecord& rec, const std::vector<int16_t>* rr, const std::vector<float>* signal,
                     const std::vector<int32_t>* beats) {
    return AddPacked(rec, PackArrays(rr, signal, beats));
}

bool TblData::Update(const TestRecord& rec, const std::vector<int16_t>* rr, const std::vector<float>* signal,
                     const std::vector<int32_t>* beats) {
    return UpdatePacked(rec, PackArrays(rr, signal, beats));
}

int32_t TblData::AddPacked(const TestRecord& rec, PackedArrays arrays) {
    std::vector<DaoValue> values;
    std::vector<uint16_t> mask;
    BuildValues(rec, std::move(arrays), true, values, mask);
    return AddRow(values, mask);
}

bool TblData::UpdatePacked(const TestRecord& rec, PackedArrays arrays) {
    std::vector<DaoValue> values;
    std::vector<uint16_t> mask;
    BuildValues(rec, std::move(arrays), false, values, mask);
    return UpdateByKey(values, mask);
}

// Changes only the version of an existing settings row. If none can be read, a new one is made,
// with 0 as file size when the size cannot be determined.
bool TblData::WriteVersion(int16_t version) {
    TblInfo info(m_db);
    InfoRecord rec;
    if (!info.Read(rec)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(m_db->GetPath(), ec);
        rec = TblInfo::MakeNewRow(ec ? 0 : static_cast<int32_t>(size));
    }
    rec.Version = version;
    return info.Write(rec);
}

// Rewrites all rows and then the version as one unit. A false from rewriteRow or WriteVersion
// returns without Commit, so the transaction's destructor undoes everything. After an exception
// the rollback has already happened when the message box opens, because unwinding precedes the
// handler.
bool TblData::RunUpgrade(int16_t newVersion, const std::function<bool(TestRecord&)>& rewriteRow) {
    try {
        if (!m_db) throw DaoException("Object invalid or no longer set.");
        DaoTransaction trans(*m_db);
        // Every row or none: a list that breaks off must not pass for the table.
        std::vector<TestRecord> rows;
        ReadList("", {}, rows);
        {
            ProgressBar progress(rows.size());
            for (TestRecord& rec : rows) {
                progress.Step();
                if (!rewriteRow(rec)) return false;
            }
        }
        if (!WriteVersion(newVersion)) return false;
        trans.Commit();
        return true;
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
}

// Must run only on a version 1 file: it reads ECG as 16-bit samples, and floats already stored
// would be taken apart as pairs of integers.
bool TblData::UpgradeToVersion2() {
    return RunUpgrade(DB_VERSION_2, [this](TestRecord& rec) {
        std::vector<int16_t> samples;
        std::vector<int32_t> beats;
        // LoadArrays rather than LoadSignals, so that a read error reaches RunUpgrade and stops
        // the upgrade. False means the row yielded neither ECG nor beats, so there is nothing to
        // convert.
        if (!LoadArrays(rec.DataID, DB_VERSION_1, nullptr, &samples, &beats)) return true;  // skipped
        std::vector<float> signal;
        if (rec.DeviceType == DEVICE_PULSE_DLL && !samples.empty()) {
            // n samples become 2n - 1: each pair a, b gives a and the midpoint.
            signal.reserve(samples.size() * 2);
            // Samples 10, 20, 40 become 10, 15, 20, 30, 40. The last sample has no successor and
            // is added after the loop.
            for (size_t i = 0; i + 1 < samples.size(); ++i) {
                const float a = samples[i], b = samples[i + 1];
                signal.push_back(a);
                signal.push_back(a + (b - a) * 0.5f);
            }
            signal.push_back(samples.back());
            rec.SampleRate = kUpgradedPulseRate;
            // Beats are doubled along with the sample positions: in the example, index 2 (value
            // 40) becomes index 4. The product is formed in 64 bits and clamped, so a huge stored
            // value cannot overflow.
            for (int32_t& p : beats)
                p = static_cast<int32_t>(std::clamp<int64_t>(int64_t(p) * 2, INT32_MIN, INT32_MAX));
        } else {
            signal.assign(samples.begin(), samples.end());
        }
        // The null rr keeps the stored RR and its Compress code; an empty signal or beats likewise
        // leaves its column as it is.
        return Update(rec, nullptr, &signal, &beats);
    });
}

// Expects ECG that is already stored as floats, because the version written here makes LoadArrays
// decode it that way.
bool TblData::UpgradeToVersion3() {
    return RunUpgrade(DB_VERSION_CURRENT, [this](TestRecord& rec) {
        if (rec.TestType != PROTOCOL_BREATHING || rec.PartType != PART_BASELINE) return true;
        rec.TestType = PROTOCOL_RESTING;
        // Passing no arrays rewrites the header columns only; PartType keeps its baseline value.
        return Update(rec, nullptr, nullptr, nullptr);
    });
}
