// Testlib.cpp - a driver-style shared object for the DynamicLibrary tests.
extern "C" {
int Signal_Rate(int channel) { return 100 + channel; }
const char* Signal_Name(int) { return "Testlib"; }
}
