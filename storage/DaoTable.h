// DaoTable.h - base of the table classes (TblClient, TblData, TblInfo): a
// table's name and column list, the schema check, row writes by key, and the
// compressed blob of a long-binary column.
//
// A table object lives on the stack for one operation and works on an open
// database it does not own. The derived constructor sets the name, calls its
// DefineFields and then CheckSchema(): while the process-wide schema-check
// flag is pending, the table is created, or its missing columns are appended.
//
// Row values travel as two parallel arrays indexed by column number: values
// and mask words (non-zero: the column is written). Column 0 is the key and is
// never written; an update finds its row by values[0] as a 32-bit integer.
//
// Compressed blob (the content of a packed long-binary column):
//   offset 0  4 bytes  uncompressed length, u32 little-endian
//   offset 4  rest     one zlib stream (RFC 1950) of the uncompressed bytes
//
// Database errors are caught in each operation and shown to the operator in a
// message box (the engine's description, its detail in Debug.log), or kept
// by a DaoErrorCapture of the thread; the operation then returns false or 0.
#ifndef TAVIMO_STORAGE_DAOTABLE_H
#define TAVIMO_STORAGE_DAOTABLE_H

#include "DaoDatabase.h"
#include "DaoFieldInfo.h"
#include "DaoValue.h"

#include <cstdint>
#include <string>
#include <vector>

class DaoException;

class DaoTable {
public:
    /// Capacity of a column list.
    static constexpr size_t kMaxFields = 35;
    /// Largest uncompressed length a blob may declare (bytes).
    static constexpr uint32_t kMaxBlobBytes = 256u << 20;

    explicit DaoTable(DaoDatabase* db);
    virtual ~DaoTable();
    DaoTable(const DaoTable&) = delete;
    DaoTable& operator=(const DaoTable&) = delete;

    std::string GetName() const { return m_tableName; }
    size_t GetFieldCount() const { return m_fields.size(); }
    const std::vector<DaoFieldInfo>& GetFields() const { return m_fields; }

    /// @name Schema check (once per run)
    static bool IsSchemaCheckPending();
    static void ClearSchemaCheck();
    /// Sets the flag again, as at program start (a new run on another file).
    static void ResetSchemaCheck();
    /// True when a table of exactly this name exists ("MSys" names skipped).
    bool TableExists();
    bool CreateTable();
    bool AddMissingFields();

    /// @name Rows
    /// Inserts a row; the new key, 0 after an error.
    int32_t AddRow(const std::vector<DaoValue>& values, const std::vector<uint16_t>& mask);
    /// Writes the masked columns of the row whose key is values[0]; a missing
    /// row is an error ("No current record.").
    bool UpdateByKey(const std::vector<DaoValue>& values, const std::vector<uint16_t>& mask);
    /// Deletes the rows with this key; true when at least one was deleted.
    bool DeleteByKey(int32_t key);

    /// @name Compressed blob
    /// Packs in into the blob form (always possible: the stream may be larger
    /// than in); false, out unchanged, only when zlib fails.
    static bool CompressBlob(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);
    /// CompressBlob of the samples as 32-bit floats, converted and packed piece
    /// by piece (no float copy of the whole array); false when the floats would
    /// exceed kMaxBlobBytes or zlib fails.
    static bool CompressSamplesAsFloats(const std::vector<int16_t>& in, std::vector<uint8_t>& out);
    /// Removes the 4-byte length from in, then inflates the rest into out.
    /// False (out unchanged) for an input under 4 bytes, a declared length over
    /// kMaxBlobBytes, or a stream that does not hold exactly that many bytes.
    static bool UncompressBlob(std::vector<uint8_t>& in, std::vector<uint8_t>& out);

protected:
    /// Appends one column definition (DefineFields); false when the list is full.
    bool AddField(const std::string& name, short type, long size = 0, long attributes = 0,
                  bool required = false, bool allowZeroLength = false);
    /// Step 3 of construction: the schema check when it is pending.
    void CheckSchema(bool fieldsDefined);
    /// Message box with the description (and the suffix, e.g. " (TblData)");
    /// the engine's detail goes to Debug.log under the table's name.
    void ShowError(const DaoException& e, const std::string& suffix = "") const;
    /// "[name]" for SQL text (names from code only).
    static std::string Quote(const std::string& name) { return "[" + name + "]"; }

    std::string m_tableName;
    std::vector<DaoFieldInfo> m_fields;
    DaoDatabase* m_db;
};

#endif
