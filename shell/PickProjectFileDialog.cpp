/*
 * Shows the system's file-open dialog, limited to ".vrx" files and opened in the folder of
 * exePath, and returns the chosen file's path. It returns an empty string on cancel or on any
 * failed step. The apartment is joined for the whole call, and the path the shell allocates is
 * freed once it has been converted.
 */
#include "PickProjectFileDialog.h"

#include <shobjidl.h>
#include <wrl/client.h>

#include <memory>

#include "PathText.h"
#include "Texts.h"
#include "WideText.h"

using Microsoft::WRL::ComPtr;

namespace {

// The dialog is a COM object of the calling thread's apartment; the main thread joins one for the
// dialog's lifetime when it isn't in one already.
class TScopedApartment {
public:
    TScopedApartment() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~TScopedApartment() {
        // CoInitializeEx returns S_FALSE when the thread already has an apartment, and that is
        // also a success. Each success must be balanced by one CoUninitialize.
        if (SUCCEEDED(FResult))
            CoUninitialize();
    }
    TScopedApartment(const TScopedApartment&) = delete;
    TScopedApartment& operator=(const TScopedApartment&) = delete;

private:
    HRESULT FResult;
};

struct TaskMemFree {
    void operator()(wchar_t* text) const noexcept { CoTaskMemFree(text); }
};

}  // namespace

std::u16string ChooseProjectFileDialog(HWND owner, const std::u16string& exePath) {
    // This is declared before every COM pointer, so it is destroyed after them: the dialog and the
    // items are released while the apartment still exists.
    TScopedApartment apartment;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog))))
        return {};
    std::wstring title = ToWide(FormatText(TextId::ProjectFileDialogTitle, {FileNameOf(exePath)}));
    std::wstring typeName = ToWide(LoadText(TextId::ProjectFileDialogFilter));
    const COMDLG_FILTERSPEC types[] = {{typeName.c_str(), L"*.vrx"}};
    dialog->SetTitle(title.c_str());
    dialog->SetFileTypes(ARRAYSIZE(types), types);
    dialog->SetOptions(FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST);
    std::wstring folder = ToWide(FolderOf(exePath));
    ComPtr<IShellItem> folderItem;
    // When the folder can't be parsed, for example when exePath has no folder part, the dialog
    // keeps its own start folder.
    if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&folderItem))))
        dialog->SetFolder(folderItem.Get());
    // Show also fails when the user cancels, so a cancel and an error both give an empty path.
    if (FAILED(dialog->Show(owner)))
        return {};
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(&chosen)))
        return {};
    wchar_t* path = nullptr;
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return {};
    // This frees the shell's buffer when the function returns, after FromWide has read it.
    std::unique_ptr<wchar_t, TaskMemFree> owned(path);
    return FromWide(path);
}
