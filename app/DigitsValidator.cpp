// DigitsValidator.cpp - digits up to a maximum value.
#include "DigitsValidator.h"

// Answers only Acceptable or Invalid, never Intermediate, so a text that passes is always within
// the maximum.
DigitsValidator::DigitsValidator(uint32_t maximum, QObject* parent) : QValidator(parent), m_maximum(maximum) {}

int DigitsValidator::MaxDigits() const { return static_cast<int>(QString::number(m_maximum).size()); }

QValidator::State DigitsValidator::validate(QString& input, int&) const {
    // At most 10 digits get past this test, so value cannot overflow; with a maximum of 250,
    // "0250" is refused here.
    if (input.size() > MaxDigits()) return Invalid;
    uint64_t value = 0;
    for (const QChar c : input) {
        if (c < u'0' || c > u'9') return Invalid;
        value = value * 10 + static_cast<uint64_t>(c.unicode() - u'0');
    }
    return value <= m_maximum ? Acceptable : Invalid;
}
