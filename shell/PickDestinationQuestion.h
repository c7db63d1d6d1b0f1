#pragma once
// The question where an application's strings open, asked at its first pick.
#include <string>

#include "PickApp.h"

// Shows the task dialog for exePath and waits for the answer: pdTranslate or pdDesktop, or pdNone
// when the user cancels or the dialog can't be shown.
TPickDestination AskDestinationDialog(const std::u16string& exePath);
