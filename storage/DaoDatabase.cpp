// DaoDatabase.cpp - connection, schema, relations and copies over SQLite.
#include "DaoDatabase.h"

#include "DaoException.h"
#include "DaoStatement.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>

namespace {

/// "[name]": a table, column or trigger name from code in SQL text.
std::string Quote(const std::string& name) { return "[" + name + "]"; }

/// The column's definition in a CREATE TABLE or ADD COLUMN statement.
std::string ColumnSql(const std::string& table, const DaoFieldInfo& f, bool appended) {
    // col is the bracketed name for SQL text, while tag is the plain "table.field" that goes into
    // the constraint names below. SQLite puts a failed constraint's name into its error message,
    // and Describe takes the field and the kind of rule back out of it, so both functions must
    // agree on the "table.field:kind" form.
    const std::string col = Quote(f.name);
    const std::string tag = table + "." + f.name;
    std::string sql = col + " ";
    bool isText = false;
    switch (f.type) {
    case dbInteger: sql += "SMALLINT"; break;
    case dbLong: sql += (f.attributes & dbAutoIncrField) ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "INTEGER"; break;
    case dbSingle: sql += "FLOAT"; break;
    // SQLite derives a column's affinity from words in the declared type. REAL in the name gives
    // dates floating-point storage, where DATE alone would give NUMERIC, and ParseDeclaredType can
    // still tell the column from a FLOAT one.
    case dbDate: sql += "DATE REAL"; break;
    case dbText: sql += "VARCHAR(" + std::to_string(f.size) + ")"; isText = true; break;
    case dbLongBinary: sql += "BLOB"; break;
    case dbMemo: sql += "TEXT"; isText = true; break;
    default: throw DaoException("Invalid field data type.");
    }
    // A key column is left out because SQLite never stores NULL in an INTEGER PRIMARY KEY;
    // GetFields reports such a column as required all the same.
    if (f.required && !(f.attributes & dbAutoIncrField)) {
        // A column appended to a table with rows needs a value for them.
        sql += " NOT NULL";
        if (appended) sql += isText ? " DEFAULT ''" : " DEFAULT 0";
    }
    // SQLite does not enforce the width of a SMALLINT and would store 40000 as it is. The CHECK
    // refuses it, and Describe turns the ":range" suffix into "Overflow".
    if (f.type == dbInteger)
        sql += " CONSTRAINT [" + tag + ":range] CHECK(" + col + " BETWEEN -32768 AND 32767)";
    // The number in VARCHAR(n) is not enforced by SQLite either, so the limit needs its own CHECK.
    // For text, length() counts characters, not bytes. A NULL passes this rule and the next one,
    // since a CHECK that yields NULL is not a violation.
    if (f.type == dbText)
        sql += " CONSTRAINT [" + tag + ":size] CHECK(length(" + col + ") <= " + std::to_string(f.size) + ")";
    if (isText && !f.allowZeroLength) sql += " CONSTRAINT [" + tag + ":zero] CHECK(" + col + " <> '')";
    return sql;
}

/// Maps a declared column type back to its DAO type and size.
void ParseDeclaredType(const std::string& decl, DaoFieldInfo& f) {
    // Matches the exact spellings that ColumnSql writes, so a new type or a changed spelling must
    // be entered in both. A key column also arrives here as plain "INTEGER"; GetFields recognises
    // it by the pk flag. A foreign declaration gives type 0.
    if (decl == "SMALLINT") f.type = dbInteger;
    else if (decl == "INTEGER") f.type = dbLong;
    else if (decl == "FLOAT") f.type = dbSingle;
    else if (decl == "DATE REAL") f.type = dbDate;
    else if (decl == "BLOB") f.type = dbLongBinary;
    else if (decl == "TEXT") f.type = dbMemo;
    else if (decl.rfind("VARCHAR(", 0) == 0) {
        f.type = dbText;
        // Skips the 8 characters of "VARCHAR(" and reads digits up to the bracket: "VARCHAR(10)"
        // leaves "10)", which gives 10.
        f.size = std::atol(decl.c_str() + 8);
    } else f.type = 0;
}

/// The operator-facing text for a SQLite error of a write.
std::string Describe(const char* msg) {
    std::string m = msg ? msg : "";
    const std::string check = "CHECK constraint failed: ";
    const std::string notNull = "NOT NULL constraint failed: ";
    if (m.rfind(check, 0) == 0) {
        std::string name = m.substr(check.size());
        // The kind follows the last colon: "TblClient.Alias:size" splits into field
        // "TblClient.Alias" and kind "size". A constraint name without a colon gets an empty kind,
        // matches none of the cases and falls through to the engine's own message.
        size_t colon = name.rfind(':');
        std::string field = name.substr(0, colon);
        std::string kind = colon == std::string::npos ? "" : name.substr(colon + 1);
        if (kind == "size")
            return "The field is too small to accept the amount of data you attempted to add.  "
                   "Try inserting or pasting less data.";
        if (kind == "zero") return "Field '" + field + "' cannot be a zero-length string.";
        if (kind == "range") return "Overflow";
    }
    if (m.rfind(notNull, 0) == 0)
        return "The field '" + m.substr(notNull.size()) +
               "' cannot contain a Null value because the Required property for this field is set to True.  "
               "Enter a value in this field.";
    return m;
}

/// The engine's message and extended result code, for the trace log.
std::string EngineDetail(sqlite3* db, int rc) {
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The extended code tells apart cases that share one primary code, such as the different kinds
    // of constraint failure. Without a connection only the passed rc is available.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    return std::string(msg ? msg : "") + " (SQLite " + std::to_string(code) + ")";
}

}  // namespace

DaoDatabase::~DaoDatabase() { Close(); }

// Must run before any other SQLite call on this connection, because the message and code are those
// of the most recent call. rc supplies the text only when there is no connection.
void DaoDatabase::ThrowLastError(int rc) const {
    throw DaoException(Describe(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc)), rc, EngineDetail(m_db, rc));
}

void DaoDatabase::Require() const {
    if (!m_db) throw DaoException("Object invalid or no longer set.");
}

// These settings belong to the connection and are not stored in the file, so each function that
// opens one calls this before its first statement. They matter for files from elsewhere, such as
// an unpacked archive: SQL cannot corrupt the file through writable_schema, functions not marked
// harmless cannot run from the schema, extensions cannot be loaded and views are refused.
void DaoDatabase::Configure() {
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    // A locked file is retried for up to 2000 ms before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 2000);
}

void DaoDatabase::Create(const std::string& path) {
    Close();
    // SQLite would make a temporary database of an empty name.
    if (path.empty()) throw DaoException("Not a valid file name.");
    std::error_code ec;
    // SQLITE_OPEN_CREATE would simply open a file that is already there, and the cleanup further
    // down would then delete it on a failure.
    if (std::filesystem::exists(path, ec)) throw DaoException("Database already exists.");
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    // Storing it first lets Close() do that; the exception is built before Close() because the
    // message lives in the handle.
    m_db = db;
    if (rc != SQLITE_OK) {
        DaoException e(Describe(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc, EngineDetail(db, rc));
        Close();
        throw e;
    }
    m_path = path;
    Configure();
    try {
        // Writes the file header, so the new file is a database on disk.
        UseRollbackJournal();
        Execute("PRAGMA application_id=1414678089");
    } catch (...) {
        // The connection is closed before the file is removed. The half-made file was created by
        // this call, and if it stayed, the next Create would fail with "Database already exists."
        Close();
        std::filesystem::remove(path, ec);
        throw;
    }
}

void DaoDatabase::Open(const std::string& path, bool readOnly) {
    Close();
    if (path.empty()) throw DaoException("Could not find file ''.");
    sqlite3* db = nullptr;
    // Neither mode includes SQLITE_OPEN_CREATE, so a missing file fails with SQLITE_CANTOPEN and
    // no empty database appears in its place.
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    m_db = db;
    if (rc != SQLITE_OK) {
        std::string msg = rc == SQLITE_CANTOPEN ? "Could not find file '" + path + "'."
                                                : Describe(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        const std::string detail = path + ": " + EngineDetail(db, rc);
        Close();
        throw DaoException(msg, rc, detail);
    }
    m_path = path;
    Configure();
    try {
        {
            // Reads the header now: a file that is no database fails here.
            DaoStatement probe(*this, "SELECT count(*) FROM sqlite_master");
            probe.Step();
        }  // finished first: a read in progress keeps a file in write-ahead mode
        // Skipped for a read-only connection, since leaving write-ahead mode has to write to the
        // file.
        if (!readOnly) UseRollbackJournal();
    } catch (...) {
        Close();
        throw;
    }
}

void DaoDatabase::CreateInMemory() {
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                                   nullptr);
    m_db = db;
    if (rc != SQLITE_OK) {
        DaoException e(Describe(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)), rc, EngineDetail(db, rc));
        Close();
        throw e;
    }
    m_path = ":memory:";
    // UseRollbackJournal is not called here: an in-memory database cannot take the "delete"
    // journal mode, so that check would throw.
    Configure();
}

void DaoDatabase::Close() {
    // With sqlite3_close_v2 a statement that is still alive does not make the close fail; the
    // connection is released once its last statement is finalized. A null handle is skipped, so
    // repeated calls do nothing.
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

int DaoDatabase::Execute(const std::string& sql, const std::vector<DaoValue>& params) {
    DaoStatement stmt(*this, sql, params);
    while (stmt.Step()) {
    }
    // Counts only rows the statement changed directly: client rows deleted are counted, the rows a
    // cascade trigger deletes with them are not. After a statement that is no INSERT, UPDATE or
    // DELETE, the count is still that of the last one that was.
    return sqlite3_changes(m_db);
}

int64_t DaoDatabase::LastInsertKey() const {
    Require();
    return sqlite3_last_insert_rowid(m_db);
}

std::vector<std::string> DaoDatabase::GetTableNames() const {
    std::vector<std::string> names;
    // The backslash makes the underscore literal instead of a wildcard. The filter hides SQLite's
    // own tables, such as the sqlite_sequence that AUTOINCREMENT brings with it.
    DaoStatement stmt(*this, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (stmt.Step()) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0)));
    return names;
}

std::vector<DaoFieldInfo> DaoDatabase::GetFields(const std::string& table) const {
    std::vector<DaoFieldInfo> fields;
    DaoStatement stmt(*this, "SELECT name, type, [notnull], pk FROM pragma_table_info(?)", {table});
    while (stmt.Step()) {
        DaoFieldInfo f;
        f.name = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0));
        const unsigned char* decl = sqlite3_column_text(stmt.Handle(), 1);
        ParseDeclaredType(decl ? reinterpret_cast<const char*>(decl) : "", f);
        f.required = sqlite3_column_int(stmt.Handle(), 2) != 0;
        if (sqlite3_column_int(stmt.Handle(), 3) != 0 && f.type == dbLong) {
            f.attributes = dbAutoIncrField;
            f.required = true;
        }
        fields.push_back(f);
    }
    return fields;
}

void DaoDatabase::CreateTableDef(const std::string& table, const std::vector<DaoFieldInfo>& fields) {
    if (fields.empty()) throw DaoException("Table '" + table + "' has no fields.");
    std::string sql = "CREATE TABLE " + Quote(table) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) sql += ", ";
        DaoFieldInfo f = fields[i];
        // Only column 0 can be the key.
        if (i > 0) f.attributes &= ~dbAutoIncrField;
        sql += ColumnSql(table, f, false);
    }
    sql += ")";
    Execute(sql);
}

void DaoDatabase::DeleteTableDef(const std::string& table) {
    for (const std::string& name : GetTableNames())
        if (name == table) {
            Execute("DROP TABLE " + Quote(table));
            return;
        }
    throw DaoException("Item not found in this collection.");
}

void DaoDatabase::AppendField(const std::string& table, const DaoFieldInfo& field) {
    if (field.attributes & dbAutoIncrField) throw DaoException("Cannot add a key field to an existing table.");
    Execute("ALTER TABLE " + Quote(table) + " ADD COLUMN " + ColumnSql(table, field, true));
}

std::vector<std::string> DaoDatabase::GetRelationNames() const {
    std::vector<std::string> names;
    DaoStatement stmt(*this, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'rel:%:delete'");
    while (stmt.Step()) {
        std::string n = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), 0));
        // Cuts the 4 characters of "rel:" and the 7 of ":delete": "rel:TblClientToTblData:delete"
        // has 29 characters, and the 18 from position 4 are the relation's name.
        names.push_back(n.substr(4, n.size() - 4 - 7));
    }
    return names;
}

// A relation is kept as an index and three triggers rather than a foreign key clause, which SQLite
// cannot add to an existing table. The delete trigger's name is what GetRelationNames finds, so
// the "rel:name:delete" pattern must stay the same in both.
void DaoDatabase::CreateRelation(const std::string& name, const std::string& table, const std::string& foreignTable,
                                 long attributes, const std::string& field, const std::string& foreignField) {
    for (const std::string& n : GetRelationNames())
        if (n == name) throw DaoException("Relationship '" + name + "' already exists.");
    const std::string t = Quote(table), ft = Quote(foreignTable), f = Quote(field), ff = Quote(foreignField);
    const std::string missingPrimary = "NOT EXISTS (SELECT 1 FROM " + t + " WHERE " + f + " = new." + ff + ")";
    // The message is SQL text: table names from code, quotes doubled.
    std::string quotedTable;
    for (char c : table) quotedTable += c == '\'' ? std::string("''") : std::string(1, c);
    const std::string refused = "SELECT RAISE(ABORT, 'You cannot add or change a record because a related record "
                                "is required in table ''" + quotedTable + "''.');";
    {
        // Triggers act only on later changes, so rows already without a parent are looked for
        // first. A NULL foreign key counts as no reference, here as in the insert and update
        // triggers.
        DaoStatement orphans(*this, "SELECT count(*) FROM " + ft + " AS x WHERE x." + ff + " IS NOT NULL AND NOT EXISTS "
                                    "(SELECT 1 FROM " + t + " WHERE " + f + " = x." + ff + ")");
        orphans.Step();
        if (sqlite3_column_int64(orphans.Handle(), 0) != 0)
            throw DaoException("Data in the table '" + foreignTable + "' violates referential integrity rules.");
    }
    std::string onDelete;
    if (attributes & dbRelationDeleteCascade) {
        onDelete = "DELETE FROM " + ft + " WHERE " + ff + " = old." + f + ";";
    } else {
        std::string quotedForeign;
        for (char c : foreignTable) quotedForeign += c == '\'' ? std::string("''") : std::string(1, c);
        onDelete = "SELECT RAISE(ABORT, 'The record cannot be deleted or changed because table ''" + quotedForeign +
                   "'' includes related records.') WHERE EXISTS (SELECT 1 FROM " + ft + " WHERE " + ff + " = old." +
                   f + ");";
    }
    // Stands outside the try: if the transaction cannot begin, for instance because the caller
    // already has one open, Rollback() does not run and the caller's transaction is kept. Inside,
    // the index and triggers come into being together or not at all.
    BeginTrans();
    try {
        Execute("CREATE INDEX IF NOT EXISTS " + Quote(name) + " ON " + ft + " (" + ff + ")");
        Execute("CREATE TRIGGER " + Quote("rel:" + name + ":delete") + " AFTER DELETE ON " + t + " BEGIN " + onDelete +
                " END");
        Execute("CREATE TRIGGER " + Quote("rel:" + name + ":insert") + " BEFORE INSERT ON " + ft + " WHEN new." + ff +
                " IS NOT NULL AND " + missingPrimary + " BEGIN " + refused + " END");
        Execute("CREATE TRIGGER " + Quote("rel:" + name + ":update") + " BEFORE UPDATE OF " + ff + " ON " + ft +
                " WHEN new." + ff + " IS NOT NULL AND " + missingPrimary + " BEGIN " + refused + " END");
        CommitTrans();
    } catch (...) {
        Rollback();
        throw;
    }
}

void DaoDatabase::UseRollbackJournal() {
    DaoStatement stmt(*this, "PRAGMA journal_mode=DELETE");
    const unsigned char* mode = stmt.Step() ? sqlite3_column_text(stmt.Handle(), 0) : nullptr;
    const std::string got = mode ? reinterpret_cast<const char*>(mode) : "";
    // SQLite keeps the old mode without an error when it cannot leave it.
    if (got != "delete")
        throw DaoException("Unrecognized database format '" + m_path + "'.", SQLITE_ERROR,
                           m_path + ": journal mode " + got + " cannot be left");
}

std::string DaoDatabase::IntegrityCheck() {
    // The argument 1 stops the check at the first problem; a sound database answers with the
    // single row "ok", which callers compare against.
    DaoStatement stmt(*this, "PRAGMA integrity_check(1)");
    if (!stmt.Step()) return "no result";
    const unsigned char* t = sqlite3_column_text(stmt.Handle(), 0);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// VACUUM INTO accepts a target that is missing or empty and refuses one with content, so callers
// may prepare an empty private file. It cannot run inside an open transaction.
void DaoDatabase::CopyTo(const std::string& path) { Execute("VACUUM INTO ?", {path}); }

// IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not halfway
// through the changes. SQLite does not nest transactions: a second BEGIN fails.
void DaoDatabase::BeginTrans() { Execute("BEGIN IMMEDIATE"); }
void DaoDatabase::CommitTrans() { Execute("COMMIT"); }
bool DaoDatabase::BeginRead() noexcept {
    // False also when a transaction is already open, so a caller ends only a transaction that this
    // call began. DEFERRED takes no lock until the first read.
    if (!m_db || !sqlite3_get_autocommit(m_db)) return false;
    return sqlite3_exec(m_db, "BEGIN DEFERRED", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void DaoDatabase::Rollback() {
    // SQLite rolls back by itself after some errors, such as a full disk, and a further ROLLBACK
    // would then fail; the autocommit test skips it. The result is ignored and nothing is thrown,
    // so a catch block can call this and rethrow the first error.
    if (m_db && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
