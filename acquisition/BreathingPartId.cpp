// BreathingPartId.cpp - the breathing row of a selected test.
#include "BreathingPartId.h"

#include "AppState.h"
#include "StoredCodes.h"
#include "TblData.h"

// The second id is returned without a check of its own: with no database, or when the selected row
// is not found, a nonzero selectedId still gives secondId.
int BreathingPartId(int selectedId, int secondId) {
    if (selectedId != 0) {
        if (DaoDatabase* db = CurrentAppState().GetDatabase()) {
            TestRecord row;
            if (TblData(db).FindById(selectedId, row) && row.PartType == PART_TEST) return selectedId;
        }
    }
    return secondId;
}

int BreathingPartId() {
    const AppState& app = CurrentAppState();
    return BreathingPartId(app.GetSelectedDataId(), app.GetSecondDataId());
}
