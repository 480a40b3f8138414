// DatabaseSchema.cpp - the schema compared with one built by this program in
// memory, and the settings version.
#include "DatabaseSchema.h"

#include "CHrvDatabase.h"
#include "DaoException.h"
#include "DaoRecordset.h"
#include "InfoRecord.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

/// type, name and SQL text of each sqlite_master row, by "type name".
std::map<std::string, std::string> ReadMaster(DaoDatabase& db) {
    std::map<std::string, std::string> rows;
    DaoRecordset rs(db);
    rs.Open("SELECT type, name, tbl_name, sql FROM sqlite_master");
    for (; !rs.IsEOF(); rs.MoveNext())
        rows[rs.GetText("type") + " " + rs.GetText("name")] = rs.GetText("tbl_name") + "|" + rs.GetText("sql");
    return rows;
}

struct TableDef {
    std::string name;
    std::vector<DaoFieldInfo> fields;
};

/// The three tables' column lists, taken from the table classes.
std::vector<TableDef> ProgramTables(DaoDatabase& scratch) {
    // The constructors may create their table in the scratch database; only
    // their column lists are used.
    return {{"TblClient", TblClient(&scratch).GetFields()},
            {"TblData", TblData(&scratch).GetFields()},
            {"TblInfo", TblInfo(&scratch).GetFields()}};
}

/// The stored text of table `name` created with the first `created` of fields
/// and the rest appended one by one.
std::string TableSql(const std::string& name, const std::vector<DaoFieldInfo>& fields, size_t created) {
    DaoDatabase mem;
    mem.CreateInMemory();
    mem.CreateTableDef(name, std::vector<DaoFieldInfo>(fields.begin(), fields.begin() + created));
    for (size_t i = created; i < fields.size(); ++i) mem.AppendField(name, fields[i]);
    return ReadMaster(mem).at("table " + name);
}

/// True when the table's stored text is that of this program's columns, some
/// created with the table and the rest appended by a later schema check (as
/// an older file gets them), in the order the file holds them.
bool IsAppendedForm(DaoDatabase& db, const TableDef& t, const std::string& stored) {
    std::vector<DaoFieldInfo> ordered;
    for (const DaoFieldInfo& f : db.GetFields(t.name)) {
        auto it = std::find_if(t.fields.begin(), t.fields.end(), [&](const DaoFieldInfo& p) { return p.name == f.name; });
        if (it == t.fields.end()) return false;
        ordered.push_back(*it);
    }
    if (ordered.size() != t.fields.size()) return false;
    for (size_t created = 1; created < ordered.size(); ++created)
        if (TableSql(t.name, ordered, created) == stored) return true;
    return false;
}

Status Mismatch(const std::string& what) { return Status::Failure(CHrvDatabase::kFailed, "schema: " + what); }

}  // namespace

Status DatabaseSchema::Check(DaoDatabase& db) {
    try {
        DaoDatabase scratch;
        scratch.CreateInMemory();
        const std::vector<TableDef> tables = ProgramTables(scratch);

        DaoDatabase ref;
        ref.CreateInMemory();
        for (const TableDef& t : tables) ref.CreateTableDef(t.name, t.fields);
        ref.CreateRelation(CHrvDatabase::kRelationName, "TblClient", "TblData", dbRelationDeleteCascade, "ClientID",
                           "ClientID");
        const std::map<std::string, std::string> expected = ReadMaster(ref);
        const std::map<std::string, std::string> found = ReadMaster(db);

        for (const auto& [key, sql] : found)
            if (!expected.count(key)) return Mismatch("unexpected " + key);
        for (const auto& [key, sql] : expected) {
            auto it = found.find(key);
            if (it == found.end()) return Mismatch("missing " + key);
            if (it->second == sql) continue;
            // A table may have had its last columns appended at a start.
            const std::string wanted = key;
            const auto table = std::find_if(tables.begin(), tables.end(),
                                            [&](const TableDef& t) { return wanted == "table " + t.name; });
            if (table == tables.end() || !IsAppendedForm(db, *table, it->second)) return Mismatch(key + " differs");
        }
        return Status::Ok();
    } catch (const DaoException& e) {
        return Status::Failure(CHrvDatabase::kFailed, "schema: " + e.Detail());
    }
}

Status DatabaseSchema::CheckVersion(DaoDatabase& db, bool rowRequired) {
    try {
        bool hasTable = false;
        for (const std::string& t : db.GetTableNames()) hasTable = hasTable || t == "TblInfo";
        if (hasTable) {
            // The row TblInfo::Read takes: the first one.
            DaoRecordset rs(db);
            rs.Open("SELECT typeof([Version]) = 'integer' AND [Version] BETWEEN ? AND ? AS known, "
                    "quote([Version]) AS text FROM [TblInfo] LIMIT 1",
                    {int32_t(DB_VERSION_1), int32_t(DB_VERSION_CURRENT)});
            if (!rs.IsEOF()) {
                if (rs.GetLong("known") == 1) return Status::Ok();
                return Status::Failure(CHrvDatabase::kFailed, "settings version " + rs.GetText("text") + " unknown");
            }
        }
        if (rowRequired) return Status::Failure(CHrvDatabase::kFailed, "no settings row");
        return Status::Ok();
    } catch (const DaoException& e) {
        return Status::Failure(CHrvDatabase::kFailed, "settings row: " + e.Detail());
    }
}
