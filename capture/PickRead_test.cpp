/*
 * Checks ReadPick and the helpers beside it against an in-memory element tree and a scripted
 * system. FakeTree keeps its nodes in a vector linked by parent index. FakeElement is a view of
 * one index that looks its node up on every call, so a test can edit Tree.Nodes between reads and
 * the next read sees the change. FakeSystem routes in-app and window-text reads through the real
 * AddInAppReply and AddWindowText, so those helpers run here too. Id(n) appends a hidden id n to a
 * text, and the decoder reports n as that string's id.
 */
#include "PickRead.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "HiddenIdText.h"
#include "Utf.h"

namespace {

constexpr std::uint32_t OwnPid = 1;
constexpr std::uint32_t AppPid = 42;

struct FakeNode {
    std::uint32_t Pid = AppPid;
    std::map<TPickProperty, std::u16string> Props;
    TPickRect Rect;
    // Index of the parent in FakeTree::Nodes, or -1 for a root.
    int Parent = -1;
    // When set, asking for this property throws EPickTimeout, which stops a read midway.
    std::optional<TPickProperty> TimesOutOn;
    std::optional<std::uint32_t> PidFailure;  // ProcessId raises a call failure with this code
};

class FakeTree : public TPickElementSource {
public:
    std::vector<FakeNode> Nodes;
    int AtPoint = -1;

    std::unique_ptr<TPickElement> ElementFromPoint(TPickPoint) override;
    // Appends levels+1 nodes, topmost ancestor first, each one the child of the one before. On an
    // empty tree, Chain(2) gives node 0 at level 2 with rect {2,2,12,12}, node 1 at level 1, and
    // leaf node 2 with rect {0,0,10,10}. The leaf becomes AtPoint and is returned. Nodes are added
    // to any already there, so tests reset Tree first.
    int Chain(int levels, std::uint32_t pid = AppPid) {  // a leaf with `levels` ancestors; returns the leaf
        int parent = -1;
        for (int level = levels; level >= 0; --level) {
            FakeNode node;
            node.Pid = pid;
            node.Rect = {level, level, level + 10, level + 10};
            node.Parent = parent;
            Nodes.push_back(node);
            parent = static_cast<int>(Nodes.size()) - 1;
        }
        return AtPoint = parent;
    }
};

class FakeElement : public TPickElement {
public:
    // The tree is held by reference, so it must outlive every element made from it.
    FakeElement(FakeTree& tree, int index) : FTree(tree), FIndex(index) {}
    std::uint32_t ProcessId() override {
        if (Node().PidFailure) throw EPickCallFailed(*Node().PidFailure, u"Call failed");
        return Node().Pid;
    }
    std::u16string GetString(TPickProperty property) override {
        // The optional is compared with the property, so this throws only when TimesOutOn is set
        // and equals the property asked for.
        if (Node().TimesOutOn == property) throw EPickTimeout();
        auto found = Node().Props.find(property);
        return found == Node().Props.end() ? u"" : found->second;
    }
    TPickRect GetRect() override { return Node().Rect; }
    std::unique_ptr<TPickElement> Parent() override {
        if (Node().Parent < 0) return nullptr;
        return std::make_unique<FakeElement>(FTree, Node().Parent);
    }

private:
    FakeNode& Node() { return FTree.Nodes[FIndex]; }
    FakeTree& FTree;
    int FIndex;
};

std::unique_ptr<TPickElement> FakeTree::ElementFromPoint(TPickPoint) {
    // AtPoint stays -1 until Chain runs, which leaves nothing under the point.
    if (AtPoint < 0) return nullptr;
    return std::make_unique<FakeElement>(*this, AtPoint);
}

class FakeSystem : public TPickReadSystem {
public:
    std::u16string Path = u"C:\\Apps\\Sample.exe";
    bool Elevated = false;
    std::optional<std::vector<std::uint8_t>> InAppReply;
    std::optional<std::u16string> WindowText;
    TPickRect WindowRect{100, 100, 300, 200};
    // Counts path queries, so a test can prove that the own-process case stops before asking.
    int PathQueries = 0;

    std::uint32_t OwnProcessId() override { return OwnPid; }
    std::u16string ProcessPath(std::uint32_t) override {
        ++PathQueries;
        return Path;
    }
    bool IsProcessElevated(std::uint32_t) override { return Elevated; }
    bool ReadInApp(TPickPoint, const TPickDecoder& decoder, TPickResult& result) override {
        return InAppReply && AddInAppReply(*InAppReply, decoder, result);
    }
    void ReadWindowText(TPickPoint, const TPickDecoder& decoder, TPickResult& result) override {
        if (WindowText) AddWindowText(*WindowText, WindowRect, decoder, result);
    }
};

class PickReadTest : public testing::Test {
protected:
    // Every read is a click at {7, 8} flagged as other, so results can be checked for carrying
    // these through.
    std::unique_ptr<TPickResult> Read() { return ReadPick(pkClick, {7, 8}, true, Tree, System, Chars); }
    FakeTree Tree;
    FakeSystem System;
    TPickCharsTable Chars;
};

using Strings = std::vector<TPickString>;

TEST_F(PickReadTest, NoElementAndOwnElement) {
    auto nothing = Read();
    EXPECT_EQ(nothing->Reason, prNothing);
    EXPECT_EQ(nothing->ProcessId, 0u);
    EXPECT_EQ(nothing->Point(), (TPickPoint{7, 8}));
    EXPECT_TRUE(nothing->Other());

    // The own element carries an id, yet none is decoded, because the process check comes first.
    Tree.Chain(0, OwnPid);
    Tree.Nodes[0].Props[PickNameProperty] = u"Mine" + Id(3);
    auto own = Read();
    EXPECT_EQ(own->Reason, prOwn);
    EXPECT_EQ(own->ProcessId, OwnPid);
    EXPECT_TRUE(own->ExePath.empty());
    EXPECT_TRUE(own->Strings().empty());
    EXPECT_FALSE(own->HasRect());
    EXPECT_EQ(System.PathQueries, 0);
}

TEST_F(PickReadTest, LabelWithoutIdGivesItsCleanedTextAndRect) {
    int label = Tree.Chain(1);
    // The leading space and the trailing zero-width space are both removed by cleaning.
    Tree.Nodes[label].Props = {{PickNameProperty, u" Cancel\u200B"}, {PickFrameworkIdProperty, u"Win32"},
                               {PickLocalizedControlTypeProperty, u"text"}};
    auto result = Read();
    EXPECT_EQ(result->Reason, prNoId);
    EXPECT_EQ(result->Text, u"Cancel");
    EXPECT_EQ(result->Rect, Tree.Nodes[label].Rect);
    EXPECT_EQ(result->ExePath, System.Path);
    EXPECT_EQ(result->Framework, u"Win32");
    EXPECT_EQ(result->ControlType, u"text");

    // Replacing Props drops the name, so the value becomes the element's own text.
    Tree.Nodes[label].Props = {{PickValueProperty, u"42 kg"}};
    EXPECT_EQ(Read()->Text, u"42 kg");
}

TEST_F(PickReadTest, NoTextIsElevatedOnlyWhenTheTargetIs) {
    int leaf = Tree.Chain(0);
    EXPECT_EQ(Read()->Reason, prNoText);
    System.Elevated = true;
    auto result = Read();
    EXPECT_EQ(result->Reason, prElevated);
    EXPECT_EQ(result->Rect, Tree.Nodes[leaf].Rect);
}

TEST_F(PickReadTest, ParentWithIdGivesItsStringsAndRectAndTheElementsOwnText) {
    // The id sits on the leaf's parent, one level up, so the walk stops there and never reaches
    // the grandparent.
    int leaf = Tree.Chain(2);
    int parent = Tree.Nodes[leaf].Parent;
    Tree.Nodes[leaf].Props[PickNameProperty] = u"Inner";
    Tree.Nodes[parent].Props[PickHelpTextProperty] = u"Group" + Id(12);
    auto result = Read();
    EXPECT_EQ(result->Reason, prNone);
    EXPECT_EQ(result->Strings(), (Strings{{12, u"Group", psHelpText}}));
    EXPECT_EQ(result->Rect, Tree.Nodes[parent].Rect);
    EXPECT_EQ(result->Text, u"Inner");
}

TEST_F(PickReadTest, WalkReadsAtMostFiveAncestorsInTheSameProcess) {
    // pidFromLevel doubles as a level number, except that AppPid means every node stays in the
    // app's process. In "hosted in another process", levels 0 and 1 belong to the app and the id
    // sits at level 2 under pid 77, so the walk stops before decoding it. In "no parent at all",
    // the id sits on the leaf itself.
    struct Case {
        const char* what;
        int levels;
        int idAtLevel;
        std::uint32_t pidFromLevel;  // ancestors from this level up belong to another process
        bool failPidAtLevel;
        bool found;
    } cases[] = {
        {"fifth ancestor is read", 5, 5, AppPid, false, true},
        {"sixth ancestor is not", 6, 6, AppPid, false, false},
        {"hosted in another process", 3, 2, 2, false, false},
        {"parent's process cannot be read", 3, 2, 2, true, false},
        {"no parent at all", 0, 0, AppPid, false, true},
    };
    for (const auto& c : cases) {
        Tree = {};
        int leaf = Tree.Chain(c.levels);
        int node = leaf;
        // Climbs idAtLevel parents from the leaf to the node that gets the id.
        for (int level = 0; level < c.idAtLevel; ++level) node = Tree.Nodes[node].Parent;
        Tree.Nodes[node].Props[PickLegacyDescriptionProperty] = u"Deep" + Id(99);
        // Moves the nodes from pidFromLevel upward to another process. It can also make their
        // ProcessId throw a code other than element-not-available.
        for (int level = 0, at = leaf; at >= 0; ++level, at = Tree.Nodes[at].Parent) {
            if (level >= static_cast<int>(c.pidFromLevel) && c.pidFromLevel != AppPid) {
                Tree.Nodes[at].Pid = 77;
                if (c.failPidAtLevel) Tree.Nodes[at].PidFailure = 0x80004005;
            }
        }
        auto result = Read();
        // When nothing is found, the leaf has no text of its own and the target is not elevated,
        // so the reason is prNoText.
        EXPECT_EQ(result->Reason, c.found ? prNone : prNoText) << c.what;
        EXPECT_EQ(result->Strings().size(), c.found ? 1u : 0u) << c.what;
    }
}

TEST_F(PickReadTest, TextsAreReadInOrderAndDuplicatesListedOnce) {
    Tree.Chain(0);
    // Ids 1 and 2 recur in the later legacy texts but are listed once, at their first source,
    // while 4 and 5 are new.
    Tree.Nodes[0].Props = {{PickNameProperty, u"Open" + Id(1)},
                           {PickValueProperty, u"Text" + Id(2)},
                           {PickHelpTextProperty, u"Help" + Id(3)},
                           {PickLegacyNameProperty, u"Open" + Id(1) + u"More" + Id(4)},
                           {PickLegacyDescriptionProperty, u"Tip" + Id(5) + u"Again" + Id(2)}};
    EXPECT_EQ(Read()->Strings(), (Strings{{1, u"Open", psName},
                                          {2, u"Text", psValue},
                                          {3, u"Help", psHelpText},
                                          {4, u"More", psLegacyName},
                                          {5, u"Tip", psLegacyDescription}}));
}

// The framework match ignores ASCII case, so "wpf" strips the underscore just as "WPF" does. The
// value keeps both '_' and '&' in every case, because element texts are never decoded with '&' as
// a marker.
TEST_F(PickReadTest, UnderscoreIsAnAccessKeyOnlyInWpfAndNeverInTheValue) {
    struct Case {
        std::u16string framework;
        std::u16string name;
        std::u16string value;
    } cases[] = {{u"WPF", u"Open", u"_A&B"}, {u"wpf", u"Open", u"_A&B"}, {u"Win32", u"_Open", u"_A&B"}, {u"", u"_Open", u"_A&B"}};
    for (const auto& c : cases) {
        Tree = {};
        Tree.Chain(0);
        Tree.Nodes[0].Props = {{PickFrameworkIdProperty, c.framework},
                               {PickNameProperty, u"_Open" + Id(1)},
                               {PickValueProperty, u"_A&B" + Id(2)}};
        EXPECT_EQ(Read()->Strings(), (Strings{{1, c.name, psName}, {2, c.value, psValue}})) << Utf16ToUtf8(c.framework);
    }
}

TEST_F(PickReadTest, RevealReadsAnElementAsAPickDoesWithoutItsAncestors) {
    // Built directly with the default character set, because reveal takes a decoder instead of
    // looking one up by path.
    TPickDecoder decoder(DefaultZeroWidthCharacters);
    struct Case {
        const char* what;
        std::map<TPickProperty, std::u16string> props;
        Strings strings;
        std::u16string text;
        TPickTextSource source;
    } cases[] = {
        {"ids in the name and the help text", {{PickNameProperty, u"Open" + Id(1)}, {PickHelpTextProperty, u"Tip" + Id(3)}},
         {{1, u"Open", psName}, {3, u"Tip", psHelpText}}, u"Open", psName},
        {"WPF's access key", {{PickFrameworkIdProperty, u"WPF"}, {PickNameProperty, u"_Save" + Id(4)}},
         {{4, u"Save", psName}}, u"_Save", psName},
        {"an id in the value alone", {{PickNameProperty, u"Field"}, {PickValueProperty, u"Typed" + Id(5)}},
         {{5, u"Typed", psValue}}, u"Field", psValue},
        {"no id: the value when there is no name", {{PickValueProperty, u"Only value"}}, {}, u"Only value", psName},
    };
    for (const auto& c : cases) {
        Tree = {};
        Tree.Chain(1);
        // This parent's id must never appear, since reveal reads only the one element.
        Tree.Nodes[0].Props[PickNameProperty] = u"Parent" + Id(9);
        Tree.Nodes[1].Props = c.props;
        FakeElement element(Tree, 1);
        // In the WPF case the string loses its underscore while Text keeps "_Save". In the value
        // case Text is the name, while Source is psValue, the first string's source.
        auto revealed = RevealElementOf(element, decoder);
        EXPECT_EQ(revealed.Strings, c.strings) << c.what;
        EXPECT_EQ(revealed.Text, c.text) << c.what;
        EXPECT_EQ(revealed.Source, c.source) << c.what;
        EXPECT_EQ(revealed.Rect, Tree.Nodes[1].Rect) << c.what;
    }
}

TEST_F(PickReadTest, InAppReplyComesFirstAndFallsBackWhenItHasNoIds) {
    int leaf = Tree.Chain(1);
    Tree.Nodes[leaf].Props[PickNameProperty] = u"Name" + Id(8);
    // The reply uses '&' as its marker, so "&Drawn" comes back as "Drawn". Once the reply gives an
    // id, the element's own id 8 is never read.
    System.InAppReply = EncodeInContextReply({1, 2, 3, 4}, {u"&Drawn" + Id(9)});
    auto inApp = Read();
    EXPECT_EQ(inApp->Reason, prNone);
    EXPECT_EQ(inApp->Strings(), (Strings{{9, u"Drawn", psInApp}}));
    EXPECT_EQ(inApp->Rect, (TPickRect{1, 2, 3, 4}));
    EXPECT_TRUE(inApp->Text.empty());

    // A reply without ids makes ReadInApp return false, so the read falls through to the element's
    // name and rectangle.
    System.InAppReply = EncodeInContextReply({1, 2, 3, 4}, {u"No id here"});
    auto fallback = Read();
    EXPECT_EQ(fallback->Strings(), (Strings{{8, u"Name", psName}}));
    EXPECT_EQ(fallback->Rect, Tree.Nodes[leaf].Rect);
}

TEST_F(PickReadTest, WindowTextIsTheLastSource) {
    Tree.Chain(0);
    System.WindowText = u"&Window" + Id(30);
    auto found = Read();
    EXPECT_EQ(found->Strings(), (Strings{{30, u"Window", psWindowText}}));
    EXPECT_EQ(found->Rect, System.WindowRect);

    // Without an id the caption is cleaned into Text, and the rectangle falls back to the
    // element's.
    System.WindowText = u"  Caption ";
    auto noId = Read();
    EXPECT_EQ(noId->Reason, prNoId);
    EXPECT_EQ(noId->Text, u"Caption");
    EXPECT_EQ(noId->Rect, Tree.Nodes[0].Rect);

    // The element's own name is set before the window text is read, so it wins over the caption.
    Tree.Nodes[0].Props[PickNameProperty] = u"Own name";
    EXPECT_EQ(Read()->Text, u"Own name");
}

TEST_F(PickReadTest, FailuresBecomeReasonsWithWhatWasReached) {
    int leaf = Tree.Chain(0);
    Tree.Nodes[leaf].Props = {{PickNameProperty, u"Name" + Id(6)}};
    // The name is decoded before the help text throws, so the timeout result keeps id 6 and the
    // path read earlier.
    Tree.Nodes[leaf].TimesOutOn = PickHelpTextProperty;
    auto timeout = Read();
    EXPECT_EQ(timeout->Reason, prTimeout);
    EXPECT_EQ(timeout->Strings(), (Strings{{6, u"Name", psName}}));
    EXPECT_EQ(timeout->ExePath, System.Path);
    EXPECT_TRUE(timeout->Message.empty());

    Tree.Nodes[leaf].TimesOutOn.reset();
    // The element's ProcessId is read at the start of the read, so this failure hits before any
    // text is decoded.
    Tree.Nodes[leaf].PidFailure = UIA_E_ELEMENTNOTAVAILABLE_CODE;
    EXPECT_EQ(Read()->Reason, prNothing);

    // Any other code becomes an error that carries the exception's message.
    Tree.Nodes[leaf].PidFailure = 0x80070005;
    auto error = Read();
    EXPECT_EQ(error->Reason, prError);
    EXPECT_EQ(error->Message, u"Call failed");
}

TEST_F(PickReadTest, CharacterSetIsLookedUpByPathIgnoringAsciiCase) {
    // A second character set, whose ids the default set does not find.
    constexpr TZeroWidthCharacters other = 0x0F;
    THiddenId otherId;
    otherId.SetValue(other);
    Tree.Chain(0);
    Tree.Nodes[0].Props[PickNameProperty] = u"Other" + otherId.Encode(11);
    EXPECT_TRUE(Read()->Strings().empty());

    // This path differs from the fake's only in ASCII case, and it still matches.
    Chars.SetChars(u"c:\\APPS\\sample.EXE", other);
    EXPECT_EQ(Read()->Strings(), (Strings{{11, u"Other", psName}}));

    // Only A to Z fold: another spelling of a non-ASCII letter is another executable.
    Chars.SetChars(u"C:\\\u00C4pp.exe", 0x0F);
    EXPECT_EQ(Chars.GetChars(u"c:\\\u00E4pp.exe"), DefaultZeroWidthCharacters);
    EXPECT_EQ(Chars.GetChars(u"C:\\\u00C4PP.EXE"), 0x0F);
}

}  // namespace
