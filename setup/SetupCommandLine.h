#pragma once
// The setup's command line: switches and the mode they select. Portable.
#include <span>
#include <string>
#include <string_view>

enum class TSetupMode { smUninstallSilent, smUninstall, smInstallSilent, smWindow };

// True if an argument is "-" or "/" followed by name, ignoring the case of A to Z. The
// arguments exclude the program's own name.
bool HasSwitch(std::span<const std::u16string> arguments, std::u16string_view name);

TSetupMode ChooseSetupMode(std::span<const std::u16string> arguments);
