// DigitsValidator.h - what a number field of a form can hold: decimal digits
// whose value is at most a maximum (empty is allowed: it reads as 0). Text
// that is anything else is refused as it is typed or pasted.
#ifndef TAVIMO_APP_DIGITSVALIDATOR_H
#define TAVIMO_APP_DIGITSVALIDATOR_H

#include <QValidator>

#include <cstdint>

class DigitsValidator : public QValidator {
    Q_OBJECT
public:
    DigitsValidator(uint32_t maximum, QObject* parent);

    State validate(QString& input, int& pos) const override;
    /// Number of digits of the maximum: the longest text the field takes.
    int MaxDigits() const;

private:
    uint32_t m_maximum;
};

#endif
