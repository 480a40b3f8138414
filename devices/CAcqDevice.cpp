// CAcqDevice.cpp - the defaults of the device interface.
#include "CAcqDevice.h"

// Supplies the neutral answers a device falls back on when it overrides nothing: zero for readings
// and counts, a rate of 1, and success for opening, starting, stopping and closing. None of them
// changes the opened or running flag, so an override has to maintain those itself.
CAcqDevice::~CAcqDevice() = default;

void CAcqDevice::Update() {}
void CAcqDevice::SetOpenMode(int) {}
void CAcqDevice::SetDriverMode(int) {}

float CAcqDevice::GetReserved1(int) { return 0.0f; }
float CAcqDevice::GetReserved2(int) { return 0.0f; }
float CAcqDevice::GetReserved3(int) { return 0.0f; }
float CAcqDevice::GetReserved4(int) { return 0.0f; }
float CAcqDevice::GetReserved5(int) { return 0.0f; }

int CAcqDevice::GetBeatInterval() { return 0; }
float CAcqDevice::GetValue(int, int) { return 0.0f; }
float CAcqDevice::GetScaledSample(int) { return 0.0f; }
float CAcqDevice::GetSignalRate(int) { return 1.0f; }
int CAcqDevice::GetCount(int) { return 0; }
int CAcqDevice::ReadBuffers() { return 0; }
int CAcqDevice::Start() { return 1; }
int CAcqDevice::Stop() { return 1; }
int CAcqDevice::Close() { return 1; }
int CAcqDevice::Open(const char*) { return 1; }
int CAcqDevice::OpenKind(int) { return 1; }
