#pragma once
// The context screenshot of a shown reveal: the window's pixels without the frames and with them
// as PNG files (Windows' imaging component encodes them) and the JSON record beside them, in
// "Tagglean" under the user's Pictures folder, and the framed image on the clipboard as a bitmap
// and as PNG.
#include <windows.h>

#include <string>

#include "PickReveal.h"

struct TCaptureSaved {
    std::u16string Folder;
    std::u16string Stem;  // the three files' common name
};

// Raises EError with the reason when the files can't be written; the clipboard is best effort.
TCaptureSaved CaptureReveal(TPickReveal& reveal, HWND clipboardOwner);
