// BalanceClassification.cpp - levels, wordings and the nine sentences.
#include "BalanceClassification.h"

namespace {

// Sorts two logarithmic powers into low, normal or high, each against its own pair of limits, and
// derives the texts from the two levels alone. The levels index the sentence table, and their
// comparison picks the balance wording. The values 0, 1 and 2 of ActivityLevel therefore serve
// both as table index and as order, and changing them affects both.
ActivityLevel LevelOf(float v, float low, float high) {
    if (v < low) return ActivityLevel::Low;
    if (v > high) return ActivityLevel::High;
    return ActivityLevel::Normal;
}

const char* RangeWording(ActivityLevel level) {
    switch (level) {
    case ActivityLevel::Low: return " Below normal range";
    case ActivityLevel::High: return " Above normal range";
    // Normal leaves the switch and shares the last return, so the function has a result on every
    // path.
    case ActivityLevel::Normal: break;
    }
    return " Within normal range";
}

// [sympathetic][parasympathetic]
constexpr const char* kSentences[3][3] = {
    {"Maintaining balance between sympathetic and parasympathetic branches at their low levels of regulatory activity",
     "Moderate dominance of the parasympathetic nervous system with low levels of sympathetic and normal levels of "
     "parasympathetic regulation",
     "Significant dominance of the parasympathetic nervous system with low levels of sympathetic and high levels of "
     "parasympathetic regulation"},
    {"Moderate dominance of the sympathetic nervous system with normal levels of sympathetic and low levels of "
     "parasympathetic regulation",
     "Maintaining balance between sympathetic and parasympathetic branches at their normal levels of regulatory "
     "activity",
     "Moderate dominance of the parasympathetic nervous system with normal levels of sympathetic and high levels of "
     "parasympathetic regulation"},
    {"Significant dominance of the sympathetic nervous system with high levels of sympathetic and low levels of "
     "parasympathetic regulation",
     "Moderate dominance of the sympathetic nervous system with high levels of sympathetic and normal levels of "
     "parasympathetic regulation",
     "Maintaining balance between sympathetic and parasympathetic branches at their high levels of regulatory "
     "activity"},
};

}  // namespace

BalanceClassification ClassifyBalance(float lnLf, float lnHf, const LnPowerBox& box) {
    BalanceClassification c;
    // A NaN fails both comparisons in LevelOf and so counts as normal.
    c.sympathetic = LevelOf(lnLf, box.lfLow, box.lfHigh);
    c.parasympathetic = LevelOf(lnHf, box.hfLow, box.hfHigh);
    // With LF limits 5 to 7 and HF limits 4 to 6, ln LF 7.5 and ln HF 5 give s = 2 and p = 1: the
    // sentence of moderate sympathetic dominance.
    const int s = static_cast<int>(c.sympathetic), p = static_cast<int>(c.parasympathetic);
    c.sentence = kSentences[s][p];
    c.sympatheticText = std::string("Sympathetic Activity: ") + RangeWording(c.sympathetic);
    c.parasympatheticText = std::string("Parasympathetic Activity: ") + RangeWording(c.parasympathetic);
    // Equal levels read as optimal even when both are low or both are high. The size of the
    // difference does not show here: 2 against 0 and 2 against 1 give the same wording, and the
    // sentence alone tells significant from moderate.
    const char* balance = s == p ? " Within optimal range" : (p > s ? " Parasympathetic dominance" : " Sympathetic dominance");
    c.balanceText = std::string("Autonomic Balance: ") + balance;
    return c;
}
