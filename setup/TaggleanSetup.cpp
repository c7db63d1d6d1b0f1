// TaggleanSetup.exe: the setup window, a silent install, or the uninstaller, chosen by the
// command line; the exit code tells a script whether it worked.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "ComApartment.h"
#include "Error.h"
#include "ErrorText.h"
#include "SetupCommandLine.h"
#include "TaggleanInstaller.h"
#include "TaggleanSetupFrm.h"
#include "Texts.h"
#include "WideText.h"

namespace {

// The arguments after the program's own name.
std::vector<std::u16string> Arguments() {
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::u16string> arguments;
    for (int i = 1; argv && i < count; ++i)
        arguments.push_back(FromWide(argv[i]));
    if (argv)
        ::LocalFree(argv);
    return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before anything else: a DLL that the system or a library loads later by its bare name
    // comes from the system folder, never from the folder the setup was downloaded to.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    TScopedApartment com;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    std::vector<std::u16string> arguments = Arguments();
    switch (ChooseSetupMode(arguments)) {
        case TSetupMode::smUninstallSilent:
            return RunUninstall(true);
        case TSetupMode::smUninstall:
            return RunUninstall(false);
        case TSetupMode::smInstallSilent:
            try {
                TTaggleanInstaller::Install(!HasSwitch(arguments, u"noautostart"));
                return 0;
            } catch (...) {
                return 1;
            }
        case TSetupMode::smWindow:
            break;
    }
    try {
        TTaggleanSetupForm form(nullptr);
        form.Show();
        return form.Run();
    } catch (const std::exception& error) {
        // The window can't be built, for example without a profile folder to install into.
        ::MessageBoxW(nullptr, ToWide(FormatText(TextId::SetupFailed, {UserMessage(error)})).c_str(),
                      ToWide(LoadText(TextId::SetupTitle)).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
}
