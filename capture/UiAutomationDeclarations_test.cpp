// Our UI Automation declarations must list the vtable slots in the documented order: compare
// them with the interface definitions that Wine's development files install.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceReference.h"

namespace {

std::vector<std::string> ReferenceMethods(const std::string& idl, const std::string& name, const std::string& base) {
    auto at = idl.find("interface " + name + " : " + base);
    return at == std::string::npos ? std::vector<std::string>{} : IdlMethods(BlockBodyAfter(idl, at));
}

std::vector<std::string> DeclaredSlots(const std::string& header, const std::string& name, const std::string& base) {
    auto at = header.find("struct " + name + " : public " + base);
    return at == std::string::npos ? std::vector<std::string>{}
                                   : DeclaredMethods(BlockBodyAfter(header, at), "TAGGLEAN_UIA_UNUSED");
}

TEST(UiAutomationDeclarations, SlotsFollowTheReferenceOrder) {
    auto idl = ReadTextFile(TAGGLEAN_UIA_REFERENCE);
    auto header = ReadTextFile(TAGGLEAN_UIA_DECLARATIONS);
    ASSERT_FALSE(idl.empty()) << "install libwine-dev for " << TAGGLEAN_UIA_REFERENCE;
    struct Case {
        const char* name;
        const char* base;
        bool complete;  // a base of another declared interface needs every slot
    } cases[] = {{"IUIAutomationTreeWalker", "IUnknown", false},
                 {"IUIAutomationElement", "IUnknown", false},
                 {"IUIAutomation", "IUnknown", true},
                 {"IUIAutomation2", "IUIAutomation", false}};
    for (const auto& c : cases) {
        auto reference = ReferenceMethods(idl, c.name, c.base);
        auto declared = DeclaredSlots(header, c.name, c.base);
        ASSERT_FALSE(declared.empty()) << c.name;
        ASSERT_LE(declared.size(), reference.size()) << c.name;
        if (c.complete) EXPECT_EQ(declared.size(), reference.size()) << c.name;
        reference.resize(declared.size());
        EXPECT_EQ(declared, reference) << c.name;
    }
}

}  // namespace
