// BalanceClassification.h - the autonomic state read from ln LF and ln HF
// against the normal box of the balance diagram.
//
// Sympathetic level from ln LF (below lfLow low, above lfHigh high, else
// normal), parasympathetic level from ln HF likewise; a value on a limit is
// normal. The page does not print the sentence; the note field takes its
// place. No Qt.
#ifndef TAVIMO_REPORTS_BALANCECLASSIFICATION_H
#define TAVIMO_REPORTS_BALANCECLASSIFICATION_H

#include "ReportSources.h"

#include <string>

enum class ActivityLevel { Low = 0, Normal = 1, High = 2 };

struct BalanceClassification {
    ActivityLevel sympathetic = ActivityLevel::Normal;
    ActivityLevel parasympathetic = ActivityLevel::Normal;
    std::string sentence;         ///< one of the nine sentences
    std::string sympatheticText;  ///< "Sympathetic Activity:  Within normal range" ...
    std::string parasympatheticText;
    std::string balanceText;      ///< "Autonomic Balance:  Within optimal range" ...
};

BalanceClassification ClassifyBalance(float lnLf, float lnHf, const LnPowerBox& box);

#endif
