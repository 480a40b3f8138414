// DaoException.h - the error of a database operation, with the text the
// operator sees.
//
// Thrown by the DAO-shaped layer (DaoDatabase, DaoRecordset); the table classes
// catch it where the operation began and show Description() in a message box.
#ifndef TAVIMO_STORAGE_DAOEXCEPTION_H
#define TAVIMO_STORAGE_DAOEXCEPTION_H

#include <stdexcept>
#include <string>

class DaoException : public std::runtime_error {
public:
    /// description: the engine's error text; code: the SQLite result code (0 when
    /// the error comes from the layer itself).
    explicit DaoException(const std::string& description, int code = 0)
        : std::runtime_error(description), m_code(code) {}

    std::string Description() const { return what(); }
    int Code() const { return m_code; }

private:
    int m_code;
};

#endif
