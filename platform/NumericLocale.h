// NumericLocale.h - numbers as text in the C form, whatever the operator's locale.
//
// QApplication takes the whole locale from the environment; files (workbooks,
// ASCII exports, reports, device.ini, Debug.log) and every strtod/printf of the
// program need "." decimals. Dates and messages keep the operator's LC_TIME
// and language.
#ifndef TAVIMO_PLATFORM_NUMERICLOCALE_H
#define TAVIMO_PLATFORM_NUMERICLOCALE_H

/// Sets LC_NUMERIC to "C"; called right after QApplication is made.
void UseCNumbers();

#endif
