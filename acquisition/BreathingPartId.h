// BreathingPartId.h - which stored row holds the breathing part of a test.
//
// A breathing test is the pair (baseline row, breathing row); the breathing
// row is the one whose PartType is PART_TEST. The breathing part is the
// selected row when it is PART_TEST, else the second id when it is not 0,
// else 0 (no test). Reads the row from CurrentAppState()'s database.
#ifndef TAVIMO_ACQUISITION_BREATHINGPARTID_H
#define TAVIMO_ACQUISITION_BREATHINGPARTID_H

/// From the given selected and second ids.
int BreathingPartId(int selectedId, int secondId);
/// From the application's selected and second ids.
int BreathingPartId();

#endif
