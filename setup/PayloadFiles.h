#pragma once
// The picker builds packed into the setup program.
#include <string>
#include <string_view>

// Writes bytes as the whole of fileName, replacing it; raises the setup's write error on failure.
void WriteFileBytes(const std::wstring& fileName, std::string_view bytes);

// Unpacks the ZIP resource of type "VARNODEN" and that name into folder, replacing existing
// files. The whole archive is read and verified before the first file is written.
void ExtractPayload(const std::wstring& resourceName, const std::wstring& folder);
