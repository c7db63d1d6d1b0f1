// TaggleanSetup.exe: the setup window, a silent install, or the uninstaller, chosen by the
// command line; the exit code tells a script whether it worked.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "ComApartment.h"
#include "Error.h"
#include "SetupCommandLine.h"
#include "TaggleanInstaller.h"
#include "TaggleanSetupFrm.h"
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
    } catch (const EError&) {
        return 0;
    }
}
