#pragma once
// The calls the server gets, one line each, appended to the file TAGGLEAN_UIA_LOG. Each line is
// written through at once, so a test reads every call up to the moment it looks, even when the
// process is ended.
#include <string>

void ServerLog(const std::string& line);
