// TblData.h - the test data table: one row per recorded test part, with the
// R-R intervals, the raw signal and the beat positions as long-binary columns.
//
// Columns (in order): DataID (key), ClientID, TestType, Time, SampleRate,
// DateCreate, PartType, RR, ECG, QRS, Note, DeviceType, QualityRR, Compress.
//   RR   int16 LE (ms); a compressed blob (Compress 12) or raw (11)
//   ECG  float LE, int16 LE in a version-1 database; always a compressed blob
//   QRS  int32 LE sample indices; always a compressed blob
// The format of ECG follows TblInfo.Version, not Compress.
//
// The list operations empty their output first and read no arrays. The two
// upgrades each run in one transaction together with the version they write
// into the settings row: a failure leaves the database as it was.
#ifndef TAVIMO_STORAGE_TBLDATA_H
#define TAVIMO_STORAGE_TBLDATA_H

#include "DaoTable.h"
#include "TestRecord.h"

#include <functional>
#include <optional>
#include <vector>

class DaoRecordset;

class TblData : public DaoTable {
public:
    explicit TblData(DaoDatabase* db);

    /// Copies columns 0 to 6 and 10 to 13 of the current row (no arrays).
    void ReadRow(const DaoRecordset& rs, TestRecord& out);
    bool FindById(int32_t dataId, TestRecord& out);
    /// Fills each array that is given (nullptr: not wanted); every given array
    /// is emptied first. The signal comes as int16: floats truncated toward
    /// zero and clamped, NaN as 0. True when at least one array was read.
    bool LoadSignals(int32_t dataId, std::vector<int16_t>* rr, std::vector<int16_t>* signal,
                     std::vector<int32_t>* beats);
    /// Inserts a row; absent or empty arrays stay null. The new DataID, 0 on failure.
    int32_t Add(const TestRecord& rec, const std::vector<int16_t>* rr, const std::vector<float>* signal,
                const std::vector<int32_t>* beats);
    /// Rewrites the row rec.DataID; absent or empty arrays (and, without R-R
    /// intervals, Compress) stay as stored.
    bool Update(const TestRecord& rec, const std::vector<int16_t>* rr, const std::vector<float>* signal,
                const std::vector<int32_t>* beats);

    /// The arrays of a row as its columns hold them: packed blobs (absent for an
    /// absent or empty array) and, with R-R intervals, the Compress code. Uses
    /// no database: any thread may pack while the UI thread stores.
    struct PackedArrays {
        std::optional<std::vector<uint8_t>> rr, signal, beats;
        std::optional<int32_t> compress;
    };
    static PackedArrays PackArrays(const std::vector<int16_t>* rr, const std::vector<float>* signal,
                                   const std::vector<int32_t>* beats);
    /// PackArrays with the signal as 16-bit samples (stored as floats, packed
    /// without a float copy of the whole signal).
    static PackedArrays PackSampleArrays(const std::vector<int16_t>* rr, const std::vector<int16_t>* samples,
                                         const std::vector<int32_t>* beats);
    /// Add and Update with the arrays packed beforehand (moved in: a large
    /// blob is not copied).
    int32_t AddPacked(const TestRecord& rec, PackedArrays arrays);
    bool UpdatePacked(const TestRecord& rec, PackedArrays arrays);

    /// The client's rows in table order; every row when clientId is 0.
    void ListByClient(int32_t clientId, std::vector<TestRecord>& out);
    /// Matching rows ordered by DateCreate.
    void ListByClientProtocolPart(int32_t clientId, int32_t testType, int32_t partType, std::vector<TestRecord>& out);
    void ListByClientProtocol(int32_t clientId, int32_t testType, std::vector<TestRecord>& out);
    void ListAll(std::vector<TestRecord>& out);

    /// The DataID of the test part that follows the baseline part recorded at
    /// dateCreate (same client, protocol, device and rate, the same day, less
    /// than 30 minutes later, and the first row after it); 0 when none.
    int32_t FindTestPart(int32_t clientId, const OleDateTime& dateCreate, int32_t testType, int32_t sampleRate,
                         int32_t deviceType);
    /// The DataID of the baseline part right before the test part recorded at
    /// exactly dateCreate; 0 when none.
    int32_t FindBaselinePart(int32_t clientId, int32_t testType, const OleDateTime& dateCreate);
    /// FindBaselinePart for each of dates, from one list of the client's rows
    /// in one pass: the DataIDs in the order of dates.
    std::vector<int32_t> FindBaselineParts(int32_t clientId, int32_t testType, const std::vector<OleDateTime>& dates);

    /// Version 1 to 2: signals become floats; pulse-wave driver rows (device
    /// kind 3) get doubled rate (midpoints, 240/s) and doubled beat positions.
    /// Writes version 2. False (nothing changed) on failure.
    bool UpgradeToVersion2();
    /// Version 2 to 3: baseline parts of breathing tests get TestType 0.
    /// Writes version 3. False (nothing changed) on failure.
    bool UpgradeToVersion3();

private:
    bool DefineFields();
    /// Reads the requested arrays of one row; throws DaoException.
    bool LoadArrays(int32_t dataId, int16_t version, std::vector<int16_t>* rr, std::vector<int16_t>* signal,
                    std::vector<int32_t>* beats);
    void BuildValues(const TestRecord& rec, PackedArrays&& arrays, bool insert, std::vector<DaoValue>& values,
                     std::vector<uint16_t>& mask) const;
    /// The header rows of the query "... FROM [TblData]" + where; throws DaoException.
    void ReadList(const std::string& where, const std::vector<DaoValue>& params, std::vector<TestRecord>& out);
    /// ReadList that shows an error and keeps the rows read before it.
    void List(const std::string& where, const std::vector<DaoValue>& params, std::vector<TestRecord>& out);
    int16_t DatabaseVersion();
    bool WriteVersion(int16_t version);
    /// One transaction: rewriteRow on every row (false aborts), then the version.
    bool RunUpgrade(int16_t newVersion, const std::function<bool(TestRecord&)>& rewriteRow);
};

#endif
