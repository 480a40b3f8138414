// DeviceKind.h - forwards to the stored codes (codes/StoredCodes.h) and the
// screen mode (ScreenMode.h).
//
// Kept for the files that still include both by this name; new code includes
// the header it needs.
#ifndef TAVIMO_ACQUISITION_DEVICEKIND_H
#define TAVIMO_ACQUISITION_DEVICEKIND_H

#include "ScreenMode.h"
#include "StoredCodes.h"

#endif
