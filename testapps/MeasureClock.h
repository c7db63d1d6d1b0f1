#pragma once
// The one clock of the measurements: the stand-in stamps arrivals with it and the driver its
// clicks, so both must read it the same way. Microseconds of the performance counter.
#include <windows.h>

inline unsigned long long MicrosecondsNow() {
    LARGE_INTEGER counter{}, frequency{};
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<unsigned long long>(counter.QuadPart / frequency.QuadPart * 1000000 +
                                           counter.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
}
