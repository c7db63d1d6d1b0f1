#pragma once
// The program's last word on a failure: an error that escapes the main form (a window or thread
// that could not be created) is told to the user instead of ending the program unexplained.
#include <functional>

// Runs body and returns 0; an error that escapes it is shown in a message box titled with the
// program's name, and the result is then 1.
int RunGuarded(const std::function<void()>& body);
