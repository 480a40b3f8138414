// DriverInterface.cpp - looking up driver exports; making driver results safe.
#include "DriverInterface.h"

#include "DynamicLibrary.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {
// Resolves one export into slot; the first missing required one fails the
// lookup with the library's text for it.
template <typename Fn>
void Look(const DynamicLibrary& library, const char* name, Fn& slot, bool required, Status& failure) {
    // An export that is not found leaves its slot null, so callers must test an optional function
    // before calling it.
    slot = library.Function<Fn>(name);
    // The text is fetched at once, before the next lookup can replace it. Later misses do not
    // overwrite the first.
    if (!slot && required && failure.ok()) failure = Status::Failure(kDriverExportMissing, library.LastError());
}

// A failed lookup clears the whole table, including the functions that were found, so no caller
// can work with a half-filled one.
template <typename Api>
Status Finish(Api& api, Status failure) {
    if (!failure.ok()) api = Api {};
    return failure;
}
}  // namespace

// The lookups run to the end even after a miss; Finish then decides the result. Only SetGainFactor
// depends on gainRequired.
Status PulseDriverApi::Resolve(const DynamicLibrary& library, bool gainRequired) {
    Status first;
    Look(library, "Open", Open, true, first);
    Look(library, "Initialize", Initialize, true, first);
    Look(library, "Signal_Rate", Signal_Rate, true, first);
    Look(library, "Signal_Name", Signal_Name, true, first);
    Look(library, "Minimum_Value", Minimum_Value, true, first);
    Look(library, "Maximum_Value", Maximum_Value, true, first);
    Look(library, "Total_Channels", Total_Channels, true, first);
    Look(library, "Error_Message", Error_Message, true, first);
    Look(library, "Read_Buffer", Read_Buffer, true, first);
    Look(library, "Close", Close, true, first);
    Look(library, "Send_Command", Send_Command, true, first);
    Look(library, "SetGainFactor", SetGainFactor, gainRequired, first);
    return Finish(*this, first);
}

// Without requireCore nothing is required, so the result is always ok and any pointer may be null.
// With it, Open and the last three exports still remain optional.
Status EcgDriverApi::Resolve(const DynamicLibrary& library, bool requireCore) {
    Status first;
    Look(library, "Set_File_Name", Set_File_Name, requireCore, first);
    Look(library, "Open", Open, false, first);
    Look(library, "Initialize", Initialize, requireCore, first);
    Look(library, "Total_Channels", Total_Channels, requireCore, first);
    Look(library, "Signal_Rate", Signal_Rate, requireCore, first);
    Look(library, "Read_Buffer", Read_Buffer, requireCore, first);
    Look(library, "Error_Message", Error_Message, requireCore, first);
    Look(library, "Close", Close, requireCore, first);
    Look(library, "Send_Command", Send_Command, requireCore, first);
    Look(library, "Signal_Name", Signal_Name, requireCore, first);
    Look(library, "Minimum_Value", Minimum_Value, requireCore, first);
    Look(library, "Maximum_Value", Maximum_Value, requireCore, first);
    Look(library, "Pause", Pause, requireCore, first);
    Look(library, "Read_DFT", Read_DFT, requireCore, first);
    Look(library, "Is_Impedance_Mode", Is_Impedance_Mode, requireCore, first);
    Look(library, "SetIniFile", SetIniFile, false, first);
    Look(library, "Reset_CO2_T0_0", Reset_CO2_T0_0, false, first);
    Look(library, "Callibrate_CO2_T0_5", Callibrate_CO2_T0_5, false, first);
    return Finish(*this, first);
}

// Keeps the value within float range for a later narrowing: 1e300 and infinity become FLT_MAX, and
// NaN becomes 0.
double SaturateDriverValue(double value) {
    if (std::isnan(value)) return 0.0;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return value;
}

// Converting NaN or an out-of-range double to int is undefined, so these cases are settled before
// the cast. NaN needs its own test because it fails both comparisons. The cast cuts toward zero:
// -3.9 gives -3.
int TruncateDriverValue(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

std::string DriverErrorText(DrvErrorMessageFn errorMessage, int code) {
    if (!errorMessage) return std::string();
    const char* text = errorMessage(code);
    if (!text) return std::string();
    // The length is capped in case the driver's text has no terminator within kDriverTextCap
    // characters. The result is a copy, independent of the driver's buffer.
    return std::string(text, strnlen(text, kDriverTextCap));
}

int DriverErrorCode(int negativeResult) {
    // INT_MIN has no positive counterpart in an int and negating it would overflow. Other
    // negatives just change sign, -5 to 5, and positive values pass unchanged.
    if (negativeResult == INT_MIN) return INT_MAX;
    return negativeResult < 0 ? -negativeResult : negativeResult;
}
