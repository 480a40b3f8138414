// NormPage.cpp - writes the help page "norms.html" from the norm library's own
// table, so that the page shows the figures the program compares with.
//
//   norm-page <out.html>
#include <cmath>
#include <cstdio>

namespace {

// Field order must fit the initialisers in NormTable.inc, which NormLibrary.cpp also includes
// after its own NormRow, so a change to the layout has to be made in both.
struct NormRow {
    int ageFrom;
    int ageTo;
    int sex;
    float low[8];
    float mean[8];
    float high[8];
};

#include "NormTable.inc"

// Positions within low, mean and high, not the NormEntry numbers. LN_VLF has no column on the page
// but must keep its place, or LN_LF and those after it would read the wrong value.
enum Measure { HR, SDNN, LN_RMSSD, LN_TP, LN_VLF, LN_LF, LN_HF, LN_LF_HF };

// With ln set, the bounds are turned back by exp: 3.0 and 4.5 with one decimal print as 20.1 -
// 90.0.
void Range(FILE* f, const NormRow& r, int m, bool ln, int decimals) {
    const double lo = ln ? std::exp(r.low[m]) : r.low[m];
    const double hi = ln ? std::exp(r.high[m]) : r.high[m];
    std::fprintf(f, "<td>%.*f - %.*f</td>", decimals, lo, decimals, hi);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    FILE* f = std::fopen(argv[1], "w");
    if (!f) return 1;
    std::fputs("<html><head><title>Norms</title></head>\n<body>\n<p><a href=\"index.html\">Contents</a></p>\n"
               "<h2>Norms</h2>\n"
               "<p>The resting results are compared with these ranges for the client's age and sex (the 2.5th "
               "to the 97.5th percentile of healthy people, 5-minute recordings). The powers are in ms&sup2;. "
               "The ranges are a compilation of published figures; they are least certain for children "
               "(6 to 17) and for ages 75 and above.</p>\n"
               "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n"
               "<tr><th>Age</th><th>Sex</th><th>HR (bpm)</th><th>SDNN (ms)</th><th>RMSSD (ms)</th>"
               "<th>TP (ms&sup2;)</th><th>LF (ms&sup2;)</th><th>HF (ms&sup2;)</th><th>LF/HF</th></tr>\n",
               f);
    for (const NormRow& r : kNormRows) {
        std::fprintf(f, "<tr><td>%d - %d</td><td>%s</td>", r.ageFrom, r.ageTo, r.sex == 1 ? "Male" : "Female");
        // These calls must follow the order of the column headings written above.
        Range(f, r, HR, false, 1);
        Range(f, r, SDNN, false, 1);
        Range(f, r, LN_RMSSD, true, 1);
        Range(f, r, LN_TP, true, 0);
        Range(f, r, LN_LF, true, 0);
        Range(f, r, LN_HF, true, 0);
        Range(f, r, LN_LF_HF, true, 2);
        std::fputs("</tr>\n", f);
    }
    std::fputs("</table>\n</body></html>\n", f);
    // Buffered text may reach the file only at fclose, so a failed flush here gives exit status 1.
    return std::fclose(f) == 0 ? 0 : 1;
}
