// SerialEcgUnit.h - the serial ECG unit as the finder tests play it on a
// pseudo-terminal: answers the probe and the start-up, streams a saw tooth
// after "E" until "Z".
#ifndef TAVIMO_TESTS_FINDER_SERIALECGUNIT_H
#define TAVIMO_TESTS_FINDER_SERIALECGUNIT_H

#include <string>

#include "FakeSerialDevice.h"

inline const std::string kProbeReply = "P\xC3\x85";
inline const std::string kUnitNumberReply = "N\x81\x82\x83\x84";

inline void RunEcgUnit(FakeSerialDevice& d) {
    bool streaming = false;
    int v = 0;
    char buf[64];
    while (!d.Stopping()) {
        int n = d.Read(buf, sizeof buf, streaming ? 0 : 5);
        if (n < 0) return;
        for (int i = 0; i < n; ++i) {
            if (buf[i] == 'Q') d.Write(kProbeReply);
            if (buf[i] == 'M') d.Write(kUnitNumberReply);
            if (buf[i] == 'E') streaming = true;
            if (buf[i] == 'Z') streaming = false;
        }
        if (streaming) {
            std::string bytes;
            for (int k = 0; k < 8; ++k, v = (v + 16) % 1024) {
                bytes += char(v >> 4);
                bytes += char(0x80 | ((v & 0x0F) << 3));
            }
            d.Write(bytes);
            d.Sleep(4);
        }
    }
}

#endif
