// FieldText.h - numbers typed into the screens' edit fields.
#ifndef TAVIMO_SCREENS_FIELDTEXT_H
#define TAVIMO_SCREENS_FIELDTEXT_H

#include <cstdint>
#include <string>

/// Decimal integer, clamped to 32 bits; a text that is not wholly a number
/// (blanks around it allowed) gives 0.
int32_t ParseIntField(const std::string& text);

#endif
