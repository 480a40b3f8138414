// LocaleDateText.h - a date as the user's locale writes it.
//
// strftime "%x %X" under the user's LC_TIME (LC_ALL, LC_TIME or LANG; the C
// locale when none is set or it cannot be loaded), the year always in four
// digits in the locale's order; the date alone when the time of day is
// exactly midnight. "Invalid DateTime" for an invalid date,
// "" for a null one.
#ifndef TAVIMO_PLATFORM_LOCALEDATETEXT_H
#define TAVIMO_PLATFORM_LOCALEDATETEXT_H

#include "OleDateTime.h"

#include <string>

std::string LocaleDateText(const OleDateTime& date);

#endif
