// DaoDatabase.h - one database file over the SQLite C API, shaped like the
// database object the table classes were written against.
//
// The file is a SQLite database in rollback-journal mode (one file is the whole
// database). Every connection runs with SQLite's defensive settings (no schema
// writes, untrusted schema, no extensions), since files may come from a restored
// archive. Table and column names in SQL text come from code only; every value
// is a bound parameter (DaoValue).
//
// Relations are kept as triggers named "rel:<name>:<action>": a delete of a
// primary row deletes (cascade) or is refused with its foreign rows, and an
// insert or key change of a foreign row whose primary row does not exist is
// refused. A foreign row with a null key is allowed.
//
// Errors are thrown as DaoException with an engine-style description.
// Not thread-safe: one connection, used from the UI thread.
#ifndef TAVIMO_STORAGE_DAODATABASE_H
#define TAVIMO_STORAGE_DAODATABASE_H

#include "DaoFieldInfo.h"
#include "DaoValue.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

class DaoDatabase {
public:
    DaoDatabase() = default;
    virtual ~DaoDatabase();
    DaoDatabase(const DaoDatabase&) = delete;
    DaoDatabase& operator=(const DaoDatabase&) = delete;

    /// @name Connection
    /// Creates a new, empty database file and leaves it open; an existing file
    /// is an error ("Database already exists.").
    void Create(const std::string& path);
    /// Opens an existing database file (never creates one); throws when the
    /// file is missing or is no database.
    void Open(const std::string& path, bool readOnly = false);
    /// A new, empty database in memory only (gone when closed).
    void CreateInMemory();
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& GetPath() const { return m_path; }

    /// @name Statements
    /// Runs one statement with bound parameters; returns the rows changed.
    int Execute(const std::string& sql, const std::vector<DaoValue>& params = {});
    /// The key given to the row of the last insert on this connection.
    int64_t LastInsertKey() const;

    /// @name Schema
    /// Names of the user tables (SQLite's own tables left out).
    std::vector<std::string> GetTableNames() const;
    /// The table's columns in table order, mapped back to DAO types; empty
    /// when there is no such table.
    std::vector<DaoFieldInfo> GetFields(const std::string& table) const;
    /// Creates a table from the column list. An auto-increment column 0
    /// becomes the primary key.
    void CreateTableDef(const std::string& table, const std::vector<DaoFieldInfo>& fields);
    /// Drops the table only when one exists with exactly this name; a table
    /// whose name differs only in case is left alone.
    void DeleteTableDef(const std::string& table);
    /// Appends one column at the end of the table; existing rows keep their data.
    void AppendField(const std::string& table, const DaoFieldInfo& field);

    /// @name Relations
    std::vector<std::string> GetRelationNames() const;
    /// Relation name: table.field is the primary side, foreignTable.foreignField
    /// the foreign side; attributes dbRelationDeleteCascade or 0. Refused when
    /// the foreign table already holds rows without a primary row.
    void CreateRelation(const std::string& name, const std::string& table,
                        const std::string& foreignTable, long attributes,
                        const std::string& field, const std::string& foreignField);

    /// @name Whole file
    /// "ok" for a sound database, else the first problem SQLite reports.
    std::string IntegrityCheck();
    /// Writes a compacted copy of the open database to path (which must not
    /// exist), with SQLite's own means; the open database is not changed.
    void CopyTo(const std::string& path);

    /// @name Transactions (used by DaoTransaction and DaoReadScope)
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    /// Starts a deferred (read) transaction when none runs; true when it
    /// started one. A failure to start is no error: the reads run without it.
    bool BeginRead() noexcept;

    sqlite3* Handle() const { return m_db; }
    /// Throws the DaoException for the connection's last error (rc: its code).
    [[noreturn]] void ThrowLastError(int rc) const;

private:
    void Configure();
    /// Puts the file into rollback-journal mode; throws when it stays in another.
    void UseRollbackJournal();
    void Require() const;

    sqlite3* m_db = nullptr;
    std::string m_path;
};

#endif
