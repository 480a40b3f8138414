// DaoValue.cpp - conversions of a row value.
#include "DaoValue.h"

int32_t DaoValue::AsLong() const {
    switch (GetKind()) {
    case Kind::Long: return std::get<int32_t>(m_v);
    case Kind::Single: return static_cast<int32_t>(std::get<float>(m_v));
    default: return 0;
    }
}
