// NumericLocale.cpp - LC_NUMERIC "C".
#include "NumericLocale.h"

#include <clocale>

void UseCNumbers() { std::setlocale(LC_NUMERIC, "C"); }
