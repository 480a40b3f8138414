// FakeThrow.cpp - lets the C fake driver throw a C++ exception out of an export.
#include <stdexcept>

extern "C" void fake_driver_throw(void) { throw std::runtime_error("fake driver failure"); }
