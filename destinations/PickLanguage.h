#pragma once
// Reads from the outside which language a running application shows: from the resource modules
// and satellite assemblies its process has mapped, else from its executable's folder.
#include <windows.h>

#include <string>
#include <vector>

// The language code, spelled as in the file or folder it came from, or "" when none is found.
std::wstring DetectApplicationLanguage(DWORD processId, const std::wstring& exePath);

// A locale name of 2 to 16 characters, beginning with two ASCII letters, no module extension.
bool IsLanguageCode(const std::wstring& s);

// The names of the files mapped into process, in ascending address order, each once.
void GetMappedFiles(HANDLE process, std::vector<std::wstring>& files);

// The last component of path's folder: de for C:\App\de\App.resources.dll.
std::wstring GetFolderName(const std::wstring& path);
