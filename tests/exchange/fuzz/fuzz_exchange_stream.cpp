// fuzz_exchange_stream.cpp - libFuzzer target: the exchange stream decoder on
// any bytes, read as an ".ex1" stream would be (client, tests, markers).
//
// A failed read must leave the position unchanged; a successful one must move
// it by at least its fixed size and never past the end.
#include "ExchangeDecoder.h"

#include <cstdlib>

namespace {
void Check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExchangeDecoder in(data, size);
    for (int guard = 0; guard < 10000 && !in.AtEnd(); ++guard) {
        const size_t before = in.Position();
        ClientRecord client;
        ExchangeTest test;
        uint32_t marker = 0;
        if (in.ReadClient(client)) {
            Check(in.Position() >= before + 102 && in.Position() <= size);
        } else if (Check(in.Position() == before), in.ReadTest(test)) {
            Check(in.Position() >= before + kExchangeTestHeaderBytes + 2 * test.signal.size() +
                                       2 * test.rr.size() + 4 * test.beats.size() &&
                  in.Position() <= size);
            Check(test.rec.SampleRate >= 1 && test.rec.Time >= 0 && test.rec.TestType <= 2);
        } else if (Check(in.Position() == before), !in.ReadMarker(marker)) {
            break;
        }
    }
    return 0;
}
