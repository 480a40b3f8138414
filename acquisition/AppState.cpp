// AppState.cpp - the installed application state.
#include "AppState.h"

namespace {

AppState* g_state = nullptr;

AppState& DefaultState() {
    // Built on the first call, so state requested during static initialisation of another source
    // file already exists.
    static MemoryAppState state;
    return state;
}

}  // namespace

AppState& CurrentAppState() { return g_state ? *g_state : DefaultState(); }

void SetAppState(AppState* state) { g_state = state; }
