#pragma once
// What the running program reads of its own process: environment variables and its path.
#include <string>

// The variable's value; empty when it is not set.
std::wstring EnvironmentText(const wchar_t* name);
// The full path of this program's executable; empty when it can't be read.
std::wstring RunningProgramPath();
