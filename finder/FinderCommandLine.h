// FinderCommandLine.h - what the finder's command line asks for.
//
// Only the first argument that does not begin with '/' or '-' counts. An upper
// case "I" anywhere in it selects silent mode and is read as a blank; the
// main program's process id is the decimal number at its start (leading
// blanks, an optional sign, digits; anything else ends the number). A number
// that is not a positive 32-bit value means no host: "1234" gives host 1234,
// "1234I" host 1234 in silent mode, "I" silent mode without a host.
#ifndef TAVIMO_FINDER_FINDERCOMMANDLINE_H
#define TAVIMO_FINDER_FINDERCOMMANDLINE_H

#include <cstdint>
#include <string>
#include <vector>

struct FinderCommandLine {
    uint32_t hostPid = 0;  // 0: nobody to report to
    bool silent = false;

    /// args: the arguments after the program name (Qt's own already removed).
    static FinderCommandLine Parse(const std::vector<std::string>& args);
};

#endif
