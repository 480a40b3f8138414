// DaoException.h - the error of a database operation, with the text the
// operator sees and the detail for the trace log.
//
// Thrown by the DAO-shaped layer (DaoDatabase, DaoRecordset); the table classes
// catch it where the operation began and show Description() in a message box.
// Detail() is the engine's own message with its result code, for Debug.log.
#ifndef TAVIMO_STORAGE_DAOEXCEPTION_H
#define TAVIMO_STORAGE_DAOEXCEPTION_H

#include "Status.h"

#include <stdexcept>
#include <string>

class DaoException : public std::runtime_error {
public:
    /// description: the operator's text; code: the SQLite result code (0 when
    /// the error comes from the layer itself); detail: the SQLite message
    /// (empty: the description is the whole story).
    explicit DaoException(const std::string& description, int code = 0, std::string detail = "")
        : std::runtime_error(description), m_code(code), m_detail(std::move(detail)) {}

    std::string Description() const { return what(); }
    int Code() const { return m_code; }
    std::string Detail() const { return m_detail.empty() ? Description() : m_detail; }
    /// A failed status with the SQLite code (1 for the layer's own errors) and the detail.
    Status ToStatus() const { return Status::Failure(m_code != 0 ? m_code : 1, Detail()); }

private:
    int m_code;
    std::string m_detail;
};

#endif
