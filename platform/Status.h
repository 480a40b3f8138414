// Status.h - results that keep their reason.
//
// A `Status` is a code for the caller (0 = success) and a detail text for the
// trace log ("dlopen px40.so: cannot open shared object file", the SQLite
// message, "open /dev/ttyS2: Device or resource busy"). The operator never sees
// the detail: the caller shows the system's own text and hands the detail to
// `LogFailure`. `Result<T>` holds either a value or a failed status.
//
// Both are [[nodiscard]]: a result that is dropped on purpose is cast to void
// with a comment saying why.
#ifndef TAVIMO_PLATFORM_STATUS_H
#define TAVIMO_PLATFORM_STATUS_H

#include <cassert>
#include <optional>
#include <string>
#include <utility>

class [[nodiscard]] Status {
public:
    /// Success.
    Status() = default;
    /// A failure with its caller-visible code (not 0) and its detail.
    static Status Failure(int code, std::string detail) {
        assert(code != 0 && "a failure needs a non-zero code");
        Status s;
        s.m_code = code;
        s.m_detail = std::move(detail);
        return s;
    }
    static Status Ok() { return Status(); }

    bool ok() const { return m_code == 0; }
    explicit operator bool() const { return ok(); }
    int code() const { return m_code; }
    const std::string& detail() const { return m_detail; }

    /// The same failure with "context: " before its detail.
    Status WithContext(const std::string& context) const {
        if (ok()) return *this;
        return Failure(m_code, m_detail.empty() ? context : context + ": " + m_detail);
    }

private:
    int m_code = 0;
    std::string m_detail;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) {
        assert(!m_status.ok() && "a Result without a value needs a failed status");
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return m_status; }
    int code() const { return m_status.code(); }
    const std::string& detail() const { return m_status.detail(); }

    T& value() & {
        assert(ok() && "value of a failed Result");
        return *m_value;
    }
    const T& value() const& {
        assert(ok() && "value of a failed Result");
        return *m_value;
    }
    T&& value() && {
        assert(ok() && "value of a failed Result");
        return std::move(*m_value);
    }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T value_or(T fallback) const { return ok() ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
    Status m_status;
};

/// Writes "what: detail" to Debug.log (nothing for success). Returns the status
/// unchanged so a caller can log and pass it on.
Status LogFailure(const std::string& what, Status status);

#endif
