/*
 * HasSwitch matches whole arguments only: one leading dash or slash plus the name, ignoring the
 * case of A to Z. ChooseSetupMode lets uninstall decide the action and silent choose the quiet
 * variant.
 */
#include "SetupCommandLine.h"

#include "PathText.h"

bool HasSwitch(std::span<const std::u16string> arguments, std::u16string_view name) {
    for (const std::u16string& argument : arguments)
        if (argument.size() == name.size() + 1 && (argument[0] == u'-' || argument[0] == u'/') &&
            SameAsciiText(std::u16string_view(argument).substr(1), name))
            return true;
    return false;
}

TSetupMode ChooseSetupMode(std::span<const std::u16string> arguments) {
    bool silent = HasSwitch(arguments, u"silent");
    if (HasSwitch(arguments, u"uninstall"))
        return silent ? TSetupMode::smUninstallSilent : TSetupMode::smUninstall;
    return silent ? TSetupMode::smInstallSilent : TSetupMode::smWindow;
}
