// AppOptions.h - the application's options: six unsigned 16-bit values, the
// last 12 bytes of the settings block Data1 (offsets 8..19, little-endian, in
// this member order).
#ifndef TAVIMO_STORAGE_APPOPTIONS_H
#define TAVIMO_STORAGE_APPOPTIONS_H

#include <cstdint>

/// Bits of AppOptions::Flags.
enum : uint16_t {
    OPT_SELECT_LAST_CLIENT = 0x01, // restore the last client at start-up
    OPT_SELECT_LAST_TEST = 0x02,   // restore the last protocol at start-up
    OPT_BACKUP_REMINDER = 0x04,    // ask for a backup every BackupDays days
    OPT_PPG_DEVICE = 0x08,         // record from the pulse-wave device
    OPT_ECG_DEVICE = 0x10,         // record from the ECG device
    OPT_FINDER_SEARCH = 0x20,      // search for devices next time
    OPT_BREATHING_ONLY = 0x40,     // breathing protocol without its resting part
};

struct AppOptions {
    uint16_t BaselineLength = 300;  // s, resting recording and resting parts
    uint16_t BreathingLength = 60;  // s, breathing part
    uint16_t SpareLength = 300;     // s, kept, read by nothing
    uint16_t StandingLength = 120;  // s, standing part
    uint16_t Flags = OPT_BACKUP_REMINDER;
    uint16_t BackupDays = 5;        // days between backup reminders

    bool operator==(const AppOptions&) const = default;
};

static_assert(sizeof(AppOptions) == 12, "AppOptions is the 12-byte tail of Data1");

#endif
