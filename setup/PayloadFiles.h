#pragma once
// The picker builds packed into the setup program.
#include <string>

// Unpacks the ZIP resource of type "VARNODEN" and that name into folder, replacing existing
// files. The whole archive is read and verified before the first file is written.
void ExtractPayload(const std::wstring& resourceName, const std::wstring& folder);
