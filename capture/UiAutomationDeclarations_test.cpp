// Our UI Automation declarations must list the vtable slots in the documented order: compare
// them with the interface definitions that Wine's development files install.
#include <gtest/gtest.h>

#include <regex>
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
    } cases[] = {{"IUIAutomationCondition", "IUnknown", true},
                 {"IUIAutomationCacheRequest", "IUnknown", false},
                 {"IUIAutomationElementArray", "IUnknown", true},
                 {"IUIAutomationTreeWalker", "IUnknown", false},
                 {"IUIAutomationElement", "IUnknown", false},
                 {"IUIAutomation", "IUnknown", true},
                 {"IUIAutomation2", "IUIAutomation", false}};
    for (const auto& c : cases) {
        auto reference = ReferenceMethods(idl, c.name, c.base);
        auto declared = DeclaredSlots(header, c.name, c.base);
        // A condition declares no method, as the reference; every other interface at least one.
        ASSERT_TRUE(!declared.empty() || c.complete) << c.name;
        ASSERT_LE(declared.size(), reference.size()) << c.name;
        if (c.complete) EXPECT_EQ(declared.size(), reference.size()) << c.name;
        reference.resize(declared.size());
        EXPECT_EQ(declared, reference) << c.name;
    }
}

// The compile-time check (UiAutomationAbi_check.cpp) compares each method we call with the
// header widl makes of the reference; it can only do so for what it lists.
TEST(UiAutomationDeclarations, TheAbiCheckCoversEveryDeclaration) {
    auto header = ReadTextFile(TAGGLEAN_UIA_DECLARATIONS);
    auto check = ReadTextFile(TAGGLEAN_UIA_ABI_CHECK);
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(check.empty());
    std::vector<std::string> interfaces, methods;
    std::regex declared(R"(struct (\w+) : public \w+ \{)");
    for (std::sregex_iterator it(header.begin(), header.end(), declared), end; it != end; ++it) {
        std::string name = (*it)[1].str();
        interfaces.push_back(name);
        auto body = BlockBodyAfter(header, it->position(0));
        std::regex called(R"(STDMETHODCALLTYPE\s+(\w+)\s*\()");
        for (std::sregex_iterator m(body.begin(), body.end(), called), stop; m != stop; ++m)
            methods.push_back(name + " " + (*m)[1].str());
    }
    std::vector<std::string> mapped, checked;
    std::regex interface(R"(\nTAGGLEAN_INTERFACE\((\w+)\))");
    for (std::sregex_iterator it(check.begin(), check.end(), interface), end; it != end; ++it)
        mapped.push_back((*it)[1].str());
    std::regex method(R"(\nTAGGLEAN_METHOD\((\w+),\s*(\w+)\))");
    for (std::sregex_iterator it(check.begin(), check.end(), method), end; it != end; ++it)
        checked.push_back((*it)[1].str() + " " + (*it)[2].str());
    EXPECT_EQ(mapped, interfaces);
    EXPECT_EQ(checked, methods);
}

}  // namespace
