#pragma once
// The round trips a measured program makes to other processes, as its wrapped system calls count
// them (RoundTripWrap.cpp), in a named section that the measuring driver reads from outside.
#include <windows.h>

#include <string>

enum TRoundTrip {
    rtInContext,    // the in-context request, a WM_COPYDATA the application answers
    rtWindowText,   // WM_GETTEXTLENGTH and WM_GETTEXT
    rtCopyData,     // any other WM_COPYDATA (the string to the desktop tool)
    rtOtherSend,    // any other message sent to another process's window
    rtPost,         // messages posted to another process's window (no answer waited for)
    rtRegion,       // one region of another process's memory map queried
    rtFileName,     // the name of a file mapped into another process
    rtProcessOpen,  // another process opened (its image path, token or memory map follow)
    rtCount
};

inline const char* const RoundTripNames[rtCount] = {"incontext", "text", "copydata", "send",
                                                    "post",      "region", "filename", "open"};

struct TRoundTripCounts {
    volatile LONG64 Counts[rtCount];
};

// One section per program, named after its file name without the extension.
inline std::wstring RoundTripSectionName(const std::wstring& program) {
    return L"Local\\TaggleanRoundTrips." + program;
}
