/*
 * Tests switch matching and the choice of mode. Only a single leading dash or slash before the
 * exact name counts, and letter case folds only for A to Z. A switch may sit anywhere among the
 * arguments, and unknown switches don't change the mode.
 */
#include "SetupCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SetupCommandLine, Switches) {
    struct Case {
        std::vector<std::u16string> arguments;
        bool silent;
    };
    const Case cases[] = {
        {{u"/silent"}, true},      {{u"-silent"}, true},  {{u"/SILENT"}, true},     {{u"-SiLeNt"}, true},
        {{u"/silent:yes"}, false}, {{u"silent"}, false},  {{u"//silent"}, false},   {{u"/ silent"}, false},
        {{u"\\silent"}, false},    {{u"/"}, false},       {{}, false},              {{u"x", u"/silent", u"y"}, true},
        {{u"/s\u0130lent"}, false},  // only A to Z fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasSwitch(c.arguments, u"silent"), c.silent) << (c.arguments.empty() ? "" : "case");
}

TEST(SetupCommandLine, Modes) {
    struct Case {
        std::vector<std::u16string> arguments;
        TSetupMode mode;
    };
    const Case cases[] = {
        {{}, TSetupMode::smWindow},
        {{u"/noautostart"}, TSetupMode::smWindow},
        {{u"/silent"}, TSetupMode::smInstallSilent},
        {{u"/noautostart", u"-Silent"}, TSetupMode::smInstallSilent},
        {{u"/uninstall"}, TSetupMode::smUninstall},
        {{u"/uninstall", u"/noautostart"}, TSetupMode::smUninstall},
        {{u"/silent", u"/uninstall"}, TSetupMode::smUninstallSilent},
        {{u"-UNINSTALL", u"/silent"}, TSetupMode::smUninstallSilent},
        {{u"/uninstall:now", u"/silent"}, TSetupMode::smInstallSilent},
    };
    // A suffixed /uninstall:now doesn't count as uninstall, so that case stays a silent install.
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSetupMode(c.arguments), c.mode) << static_cast<int>(c.mode);
}

}  // namespace
