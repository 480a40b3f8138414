// DaoErrorCapture.h - keeps the database errors of the table operations of
// one thread instead of showing them, for a command that stops at its first
// failure and reports it once in its own words.
//
// While an object lives, DaoTable's error path logs the error as always and
// records the first one here instead of showing its message box; the
// operation still fails. Objects nest (the innermost one keeps the errors).
#ifndef TAVIMO_STORAGE_DAOERRORCAPTURE_H
#define TAVIMO_STORAGE_DAOERRORCAPTURE_H

#include <string>

class DaoException;

class DaoErrorCapture {
public:
    DaoErrorCapture();
    ~DaoErrorCapture();
    DaoErrorCapture(const DaoErrorCapture&) = delete;
    DaoErrorCapture& operator=(const DaoErrorCapture&) = delete;

    bool Failed() const { return m_failed; }
    /// The engine's description of the first error.
    const std::string& Description() const { return m_description; }

    /// The innermost capture of this thread; nullptr when none.
    static DaoErrorCapture* Current();
    void Keep(const DaoException& e);

private:
    DaoErrorCapture* m_outer;
    bool m_failed = false;
    std::string m_description;
};

#endif
