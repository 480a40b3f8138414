/* FakeDriver.c - a scriptable stand-in for the pulse-wave and ECG driver
 * libraries, for tests only (never installed beside the program).
 *
 * Built once per variant: FAKE_ECG selects the ECG driver's exports (else the
 * pulse-wave driver's), OMIT_<export> leaves one export out.
 *
 * Behaviour comes from the environment variable TAVIMO_FAKE_DRIVER, read at
 * Open and Initialize: "key=value" items separated by ';'. Lists are
 * comma-separated and cycle. Keys (c is a channel number 0..63):
 *   open=H         Open's result (default 7); negative: refused
 *   init=H         Initialize's result (default 7)
 *   channels=N     Total_Channels' result (default 3)
 *   rate=R         Signal_Rate of every channel (default 100); rateC=R one
 *   min=A, max=B   Minimum_Value, Maximum_Value (default -100, 100)
 *   nC=a,b,...     counts Read_Buffer returns per call on channel C; the fake
 *                  writes at most maxCount values whatever it returns
 *                  (default: maxCount)
 *   vC=a,b,...     values of channel C, one per sample (nan, inf allowed;
 *                  default: the sample's index)
 *   sqC=1          channel C is a square wave of half-period 10 samples whose
 *                  peak-to-peak amplitude is amp of the current gain level
 *   amp=a1,...,a7  peak-to-peak amplitude per gain level (default 80)
 *   throw=C        Read_Buffer on channel C throws a C++ exception
 *   err=TEXT       Error_Message's text (default "fake error"); @null gives a
 *                  null pointer, @long a text of 100000 characters
 * TAVIMO_FAKE_DRIVER_LOG names a file that gets one line per Open,
 * Initialize, Set_File_Name, Total_Channels, SetGainFactor, Send_Command and
 * Close call, and per Read_Buffer call ("Read_Buffer C MAX") when the script
 * has logreads=1.
 */
#include "DriverInterface.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))
#define MAX_CH 64
#define MAX_LIST 64

void fake_driver_throw(void); /* FakeThrow.cpp */

/* Every export must have the signature of the driver interface. */
#define CHECK(name, type) \
    _Static_assert(__builtin_types_compatible_p(__typeof__(&name), type), #name " does not match the interface")

typedef struct {
    int n;
    double v[MAX_LIST];
} List;

static struct {
    int open, init, channels, throwChannel, logReads;
    double rate, rates[MAX_CH], min, max;
    int hasRate[MAX_CH], square[MAX_CH];
    List counts[MAX_CH], values[MAX_CH], amp;
    long calls[MAX_CH], samples[MAX_CH];
    int gain;
    char err[256];
    int errMode; /* 0 text, 1 null, 2 long */
} S;

static char g_long[100001] __attribute__((unused));

static void fake_log(const char* fmt, ...) {
    const char* path = getenv("TAVIMO_FAKE_DRIVER_LOG");
    if (!path || !*path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    va_list ap;
    va_start(ap, fmt);
    vfprintf(f, fmt, ap);
    va_end(ap);
    fputc('\n', f);
    fclose(f);
}

static void parse_list(const char* text, List* list) {
    list->n = 0;
    while (*text && list->n < MAX_LIST) {
        char* end;
        double v = strtod(text, &end);
        if (end == text) break;
        list->v[list->n++] = v;
        text = *end == ',' ? end + 1 : end;
    }
}

static int channel_of(const char* key, const char* prefix) {
    size_t len = strlen(prefix);
    if (strncmp(key, prefix, len) != 0 || key[len] < '0' || key[len] > '9') return -1;
    int c = atoi(key + len);
    return c < MAX_CH ? c : -1;
}

static void load_script(void) {
    memset(&S, 0, sizeof S);
    S.open = 7;
    S.init = 7;
    S.channels = 3;
    S.rate = 100.0;
    S.min = -100.0;
    S.max = 100.0;
    S.throwChannel = -1;
    strcpy(S.err, "fake error");
    const char* env = getenv("TAVIMO_FAKE_DRIVER");
    char script[4096];
    snprintf(script, sizeof script, "%s", env ? env : "");
    for (char* item = strtok(script, ";"); item; item = strtok(NULL, ";")) {
        char* eq = strchr(item, '=');
        if (!eq) continue;
        *eq = '\0';
        const char* key = item;
        const char* value = eq + 1;
        int c;
        if (!strcmp(key, "open")) S.open = atoi(value);
        else if (!strcmp(key, "init")) S.init = atoi(value);
        else if (!strcmp(key, "channels")) S.channels = atoi(value);
        else if (!strcmp(key, "rate")) S.rate = strtod(value, NULL);
        else if (!strcmp(key, "min")) S.min = strtod(value, NULL);
        else if (!strcmp(key, "max")) S.max = strtod(value, NULL);
        else if (!strcmp(key, "amp")) parse_list(value, &S.amp);
        else if (!strcmp(key, "throw")) S.throwChannel = atoi(value);
        else if (!strcmp(key, "logreads")) S.logReads = atoi(value);
        else if (!strcmp(key, "err")) {
            S.errMode = !strcmp(value, "@null") ? 1 : !strcmp(value, "@long") ? 2 : 0;
            snprintf(S.err, sizeof S.err, "%s", value);
        } else if ((c = channel_of(key, "rate")) >= 0) {
            S.rates[c] = strtod(value, NULL);
            S.hasRate[c] = 1;
        } else if ((c = channel_of(key, "n")) >= 0) parse_list(value, &S.counts[c]);
        else if ((c = channel_of(key, "v")) >= 0) parse_list(value, &S.values[c]);
        else if ((c = channel_of(key, "sq")) >= 0) S.square[c] = atoi(value);
    }
}

__attribute__((unused)) static double sample_value(int c, long k) {
    if (S.square[c]) {
        double a = 80.0;
        if (S.gain >= 1 && S.gain <= S.amp.n) a = S.amp.v[S.gain - 1];
        return ((k / 10) % 2) ? a / 2.0 : -a / 2.0;
    }
    if (S.values[c].n > 0) return S.values[c].v[k % S.values[c].n];
    return (double)k;
}

#ifndef OMIT_Open
EXPORT int Open(int mode, int kind) {
    load_script();
    fake_log("Open %d %d", mode, kind);
    return S.open;
}
CHECK(Open, DrvOpenFn);
#endif

#ifndef OMIT_Initialize
EXPORT int Initialize(int mode, int kind) {
    load_script();
    fake_log("Initialize %d %d", mode, kind);
    return S.init;
}
CHECK(Initialize, DrvOpenFn);
#endif

#ifndef OMIT_Signal_Rate
EXPORT double Signal_Rate(int handle, int channel) {
    (void)handle;
    if (channel >= 0 && channel < MAX_CH && S.hasRate[channel]) return S.rates[channel];
    return S.rate;
}
CHECK(Signal_Rate, DrvChannelValueFn);
#endif

#ifndef OMIT_Signal_Name
EXPORT const char* Signal_Name(int handle, int channel) {
    (void)handle;
    (void)channel;
    return "fake";
}
CHECK(Signal_Name, DrvSignalNameFn);
#endif

#ifndef OMIT_Minimum_Value
EXPORT double Minimum_Value(int handle, int channel) {
    (void)handle;
    (void)channel;
    return S.min;
}
CHECK(Minimum_Value, DrvChannelValueFn);
#endif

#ifndef OMIT_Maximum_Value
EXPORT double Maximum_Value(int handle, int channel) {
    (void)handle;
    (void)channel;
    return S.max;
}
CHECK(Maximum_Value, DrvChannelValueFn);
#endif

#ifndef OMIT_Total_Channels
EXPORT int Total_Channels(int handle) {
    fake_log("Total_Channels %d", handle);
    return S.channels;
}
CHECK(Total_Channels, DrvTotalChannelsFn);
#endif

#ifndef OMIT_Error_Message
EXPORT const char* Error_Message(int code) {
    (void)code;
    if (S.errMode == 1) return NULL;
    if (S.errMode == 2) {
        memset(g_long, 'x', sizeof g_long - 1);
        return g_long;
    }
    return S.err;
}
CHECK(Error_Message, DrvErrorMessageFn);
#endif

#ifndef OMIT_Read_Buffer
EXPORT int Read_Buffer(int handle, int channel, double* buffer, int maxCount) {
    (void)handle;
    if (S.logReads) fake_log("Read_Buffer %d %d", channel, maxCount);
    if (channel < 0 || channel >= MAX_CH) return 0;
    if (channel == S.throwChannel) fake_driver_throw();
    int result = maxCount;
    const List* counts = &S.counts[channel];
    if (counts->n > 0) result = (int)counts->v[S.calls[channel] % counts->n];
    S.calls[channel]++;
    int written = result < 0 ? 0 : result > maxCount ? maxCount : result;
    for (int i = 0; i < written; ++i) buffer[i] = sample_value(channel, S.samples[channel]++);
    return result;
}
CHECK(Read_Buffer, DrvReadBufferFn);
#endif

#ifndef OMIT_Close
EXPORT int Close(int handle) {
    fake_log("Close %d", handle);
    return 0;
}
CHECK(Close, DrvCloseFn);
#endif

#ifndef OMIT_Send_Command
EXPORT int Send_Command(int handle, int command, double value) {
    fake_log("Send_Command %d %d %g", handle, command, value);
    return 0;
}
CHECK(Send_Command, DrvSendCommandFn);
#endif

#ifndef FAKE_ECG

#ifndef OMIT_SetGainFactor
EXPORT void SetGainFactor(int level) {
    S.gain = level;
    fake_log("SetGainFactor %d", level);
}
CHECK(SetGainFactor, DrvSetGainFactorFn);
#endif

#else /* FAKE_ECG */

#ifndef OMIT_Set_File_Name
EXPORT int Set_File_Name(const char* path, int flags) {
    fake_log("Set_File_Name %s %d", path ? path : "(null)", flags);
    return 0;
}
CHECK(Set_File_Name, DrvSetFileNameFn);
#endif

#ifndef OMIT_SetIniFile
EXPORT int SetIniFile(const char* path) {
    (void)path;
    return 0;
}
CHECK(SetIniFile, DrvSetIniFileFn);
#endif

#ifndef OMIT_Pause
EXPORT int Pause(int handle, int pause) {
    (void)handle;
    (void)pause;
    return 0;
}
CHECK(Pause, DrvPauseFn);
#endif

#ifndef OMIT_Read_DFT
EXPORT int Read_DFT(int handle, int channel, double* buffer, int maxCount) {
    (void)handle;
    (void)channel;
    (void)buffer;
    (void)maxCount;
    return 0;
}
CHECK(Read_DFT, DrvReadBufferFn);
#endif

#ifndef OMIT_Is_Impedance_Mode
EXPORT int Is_Impedance_Mode(int handle) {
    (void)handle;
    return 0;
}
CHECK(Is_Impedance_Mode, DrvHandleFn);
#endif

#ifndef OMIT_Reset_CO2_T0_0
EXPORT int Reset_CO2_T0_0(int handle) {
    (void)handle;
    return 0;
}
CHECK(Reset_CO2_T0_0, DrvHandleFn);
#endif

#ifndef OMIT_Callibrate_CO2_T0_5
EXPORT int Callibrate_CO2_T0_5(int handle) {
    (void)handle;
    return 0;
}
CHECK(Callibrate_CO2_T0_5, DrvHandleFn);
#endif

#endif /* FAKE_ECG */
