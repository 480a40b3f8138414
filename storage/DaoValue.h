// DaoValue.h - one column value of a row write: null, 32-bit integer, float,
// date, text or bytes.
//
// The engine-side counterpart of the variant that row writes carry; bound to a
// statement parameter by DaoRecordset/DaoDatabase, never pasted into SQL text.
#ifndef TAVIMO_STORAGE_DAOVALUE_H
#define TAVIMO_STORAGE_DAOVALUE_H

#include "OleDateTime.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class DaoValue {
public:
    enum class Kind { Null, Long, Single, Date, Text, Binary };

    DaoValue() = default;
    DaoValue(int32_t v) : m_v(v) {}
    DaoValue(float v) : m_v(v) {}
    DaoValue(const OleDateTime& v) : m_v(v) {}
    DaoValue(std::string v) : m_v(std::move(v)) {}
    DaoValue(const char* v) : m_v(std::string(v)) {}
    DaoValue(std::vector<uint8_t> v) : m_v(std::move(v)) {}

    Kind GetKind() const { return static_cast<Kind>(m_v.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    /// The value as a 32-bit integer (floats truncated; anything else 0).
    int32_t AsLong() const;
    const std::string& AsText() const { return std::get<std::string>(m_v); }
    const std::vector<uint8_t>& AsBinary() const { return std::get<std::vector<uint8_t>>(m_v); }
    float AsSingle() const { return std::get<float>(m_v); }
    const OleDateTime& AsDate() const { return std::get<OleDateTime>(m_v); }

private:
    std::variant<std::monostate, int32_t, float, OleDateTime, std::string, std::vector<uint8_t>> m_v;
};

#endif
