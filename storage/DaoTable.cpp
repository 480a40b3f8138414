// DaoTable.cpp - schema check, row writes and blobs of the table base.
#include "DaoTable.h"

#include "CHrvZip.h"
#include "DaoErrorCapture.h"
#include "DaoException.h"
#include "DaoRecordset.h"
#include "OperatorInterface.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>

namespace {
// Builds the SQL for a table from its name and column list, and packs blobs for its long-binary
// columns. A derived constructor fills the list through AddField and then calls CheckSchema, which
// creates or extends the table while this flag is set. The check itself does not clear the flag,
// so later table objects are checked too until ClearSchemaCheck is called. Row methods address
// columns by their position in the list and turn a DaoException into a message box and a false or
// 0 result.
std::atomic<bool> g_schemaCheckPending{true};
}

DaoTable::DaoTable(DaoDatabase* db) : m_db(db) {}
DaoTable::~DaoTable() = default;

bool DaoTable::IsSchemaCheckPending() { return g_schemaCheckPending; }
void DaoTable::ClearSchemaCheck() { g_schemaCheckPending = false; }
void DaoTable::ResetSchemaCheck() { g_schemaCheckPending = true; }

void DaoTable::ShowError(const DaoException& e, const std::string& suffix) const {
    (void)LogFailure(m_tableName, e.ToStatus());  // the box below is the operator's report
    if (DaoErrorCapture* capture = DaoErrorCapture::Current()) {
        capture->Keep(e);
        return;
    }
    Operator().MessageBox(e.Description() + suffix, MsgButtons::Ok, MsgIcon::Error);
}

// The order of calls fixes the column numbers: the first column added becomes the key, column 0.
bool DaoTable::AddField(const std::string& name, short type, long size, long attributes, bool required,
                        bool allowZeroLength) {
    if (m_fields.size() >= kMaxFields) return false;
    m_fields.push_back(DaoFieldInfo{name, type, size, attributes, required, allowZeroLength});
    return true;
}

// This cannot run in the base constructor, where name and columns are still empty. Passing false
// keeps an incomplete list from shaping the table.
void DaoTable::CheckSchema(bool fieldsDefined) {
    if (!fieldsDefined || !IsSchemaCheckPending()) return;
    if (TableExists()) AddMissingFields();
    else CreateTable();
}

bool DaoTable::TableExists() {
    try {
        if (!m_db) return false;
        for (const std::string& name : m_db->GetTableNames())
            if (name.rfind("MSys", 0) != 0 && name == m_tableName) return true;
    } catch (const DaoException& e) {
        ShowError(e);
    }
    return false;
}

// An existing table of exactly this name is dropped with its rows first.
bool DaoTable::CreateTable() {
    if (!m_db) return false;
    try {
        m_db->DeleteTableDef(m_tableName);
    } catch (const DaoException&) {
        // No table of exactly this name: nothing to delete.
    }
    try {
        m_db->CreateTableDef(m_tableName, m_fields);
        return true;
    } catch (const DaoException& e) {
        ShowError(e, " (" + m_tableName + ")");
        return false;
    }
}

bool DaoTable::AddMissingFields() {
    if (!m_db) return false;
    try {
        const std::vector<DaoFieldInfo> existing = m_db->GetFields(m_tableName);
        // Columns are matched by name alone, so a differing type or an extra column in the file
        // stays as it is. With A, B, C wanted and A, C present, the file ends up as A, C, B.
        for (const DaoFieldInfo& f : m_fields) {
            bool found = false;
            for (const DaoFieldInfo& e : existing) found = found || e.name == f.name;
            if (!found) m_db->AppendField(m_tableName, f);
        }
        return true;
    } catch (const DaoException& e) {
        ShowError(e, " (" + m_tableName + ")");
        return false;
    }
}

int32_t DaoTable::AddRow(const std::vector<DaoValue>& values, const std::vector<uint16_t>& mask) {
    try {
        if (!m_db || m_fields.empty()) throw DaoException("Object invalid or no longer set.");
        std::string cols, marks;
        std::vector<DaoValue> params;
        // The shortest of the three arrays ends the loop. With columns K, A, B, C and mask 0, 1,
        // 0, 1 this gives "[A], [C]" and "?, ?", with params in the same order.
        for (size_t i = 1; i < m_fields.size() && i < values.size() && i < mask.size(); ++i) {
            if (!mask[i]) continue;
            if (!params.empty()) {
                cols += ", ";
                marks += ", ";
            }
            cols += Quote(m_fields[i].name);
            marks += "?";
            params.push_back(values[i]);
        }
        // SQL has no form for an empty column list, hence DEFAULT VALUES when nothing is masked.
        const std::string sql = params.empty()
                                    ? "INSERT INTO " + Quote(m_tableName) + " DEFAULT VALUES"
                                    : "INSERT INTO " + Quote(m_tableName) + " (" + cols + ") VALUES (" + marks + ")";
        m_db->Execute(sql, params);
        const int64_t rowid = m_db->LastInsertKey();
        // An auto-increment key is SQLite's rowid itself. Any other key is a column of its own and
        // has to be read back from the new row.
        if (m_fields[0].attributes & dbAutoIncrField) return static_cast<int32_t>(rowid);
        DaoRecordset rs(*m_db);
        rs.Open("SELECT " + Quote(m_fields[0].name) + " FROM " + Quote(m_tableName) + " WHERE rowid = ?",
                {static_cast<int32_t>(rowid)});
        return rs.IsEOF() ? 0 : rs.GetLong(m_fields[0].name);
    } catch (const DaoException& e) {
        ShowError(e);
        return 0;
    }
}

bool DaoTable::UpdateByKey(const std::vector<DaoValue>& values, const std::vector<uint16_t>& mask) {
    try {
        if (!m_db || m_fields.empty() || values.empty()) throw DaoException("Object invalid or no longer set.");
        // AsLong gives 0 for a null or text key, so such a value looks for the row with key 0.
        const int32_t key = values[0].AsLong();
        std::string sets;
        std::vector<DaoValue> params;
        for (size_t i = 1; i < m_fields.size() && i < values.size() && i < mask.size(); ++i) {
            if (!mask[i]) continue;
            if (!params.empty()) sets += ", ";
            sets += Quote(m_fields[i].name) + " = ?";
            params.push_back(values[i]);
        }
        const std::string where = " WHERE " + Quote(m_fields[0].name) + " = " + std::to_string(key);
        int changed = 0;
        // An UPDATE needs at least one assignment, so with nothing masked a SELECT tests whether
        // the row exists, and a missing one is still reported.
        if (params.empty()) {
            DaoRecordset rs(*m_db);
            rs.Open("SELECT 1 FROM " + Quote(m_tableName) + where);
            changed = rs.IsEOF() ? 0 : 1;
        } else {
            changed = m_db->Execute("UPDATE " + Quote(m_tableName) + " SET " + sets + where, params);
        }
        if (changed == 0) throw DaoException("No current record.");
        return true;
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
}

// A key without a row returns false with no message, unlike UpdateByKey; a delete refused by a
// relation shows one.
bool DaoTable::DeleteByKey(int32_t key) {
    try {
        if (!m_db || m_fields.empty()) throw DaoException("Object invalid or no longer set.");
        return m_db->Execute("DELETE FROM " + Quote(m_tableName) + " WHERE " + Quote(m_fields[0].name) + " = " +
                             std::to_string(key)) > 0;
    } catch (const DaoException& e) {
        ShowError(e);
        return false;
    }
}

bool DaoTable::CompressBlob(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // The same limit applies when unpacking, and it keeps the length within the 32-bit prefix.
    if (in.size() > kMaxBlobBytes) return false;
    std::vector<uint8_t> packed;
    if (CHrvZip::Pack(in.data(), in.size(), packed) != Z_OK) return false;
    const uint32_t n = static_cast<uint32_t>(in.size());
    std::vector<uint8_t> blob;
    blob.reserve(4 + packed.size());
    // Lowest byte first: a length of 1000 (0x3E8) is written as E8 03 00 00.
    for (int i = 0; i < 4; ++i) blob.push_back(static_cast<uint8_t>(n >> (8 * i)));
    blob.insert(blob.end(), packed.begin(), packed.end());
    out.swap(blob);
    return true;
}

bool DaoTable::CompressSamplesAsFloats(const std::vector<int16_t>& in, std::vector<uint8_t>& out) {
    const uint64_t rawBytes = uint64_t(in.size()) * sizeof(float);
    if (rawBytes > kMaxBlobBytes) return false;
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::vector<uint8_t> blob(4);
    for (int i = 0; i < 4; ++i) blob[i] = static_cast<uint8_t>(rawBytes >> (8 * i));
    // Room for the worst case at once: no copies while growing, and the pages
    // that stay unused cost no memory.
    blob.reserve(4 + deflateBound(&zs, static_cast<uLong>(rawBytes)));
    constexpr size_t kPiece = 16384;
    float piece[kPiece];
    uint8_t chunk[65536];
    size_t done = 0;
    int rc = Z_OK;
    do {
        const size_t n = std::min(kPiece, in.size() - done);
        for (size_t i = 0; i < n; ++i) piece[i] = float(in[done + i]);
        done += n;
        const int flush = done == in.size() ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef*>(piece);
        zs.avail_in = static_cast<uInt>(n * sizeof(float));
        do {
            zs.next_out = chunk;
            zs.avail_out = sizeof chunk;
            rc = deflate(&zs, flush);
            if (rc == Z_BUF_ERROR) rc = Z_OK;  // nothing left to do for this piece
            blob.insert(blob.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        } while (rc == Z_OK && zs.avail_out == 0);
    } while (rc == Z_OK && done < in.size());
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return false;
    out.swap(blob);
    return true;
}

bool DaoTable::UncompressBlob(std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    if (in.size() < 4) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= uint32_t(in[i]) << (8 * i);
    // From here on the caller's vector has lost its prefix, even if a later check fails, so it
    // cannot be passed in again.
    in.erase(in.begin(), in.begin() + 4);
    if (n > kMaxBlobBytes) return false;
    std::vector<uint8_t> data;
    // The declared length bounds the inflated output, and the size comparison rejects a stream
    // that ends short of it. Working in a local vector leaves out untouched on failure.
    if (CHrvZip::InflateBounded(in.data(), in.size(), n, data) != Z_OK || data.size() != n) return false;
    out.swap(data);
    return true;
}
