/*
 * Checks where aligned children end up inside their parent, first for a table of starting layouts
 * and then after changes to a living one. Each case builds a parent, adds the children in the
 * listed order and compares the resulting rectangles by index. Top and bottom children take the
 * full width, left and right ones share the height that remains, and the client child gets what is
 * left, whatever the order of creation.
 */
#include "platform/ui/Control.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Holds left, top, width and height, not right and bottom. Comparing whole boxes lets one check
// cover all four values.
struct Box {
    int L, T, W, H;
    bool operator==(const Box&) const = default;
};

// GoogleTest uses this when a check fails, so the message shows both rectangles in readable form.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.L << "," << b.T << " " << b.W << "x" << b.H << ")";
}

struct Child {
    TAlign Align;
    Box Start;             // bounds before the control is aligned
    bool Visible = true;
};

// Expected runs parallel to Children and is read by the same index, so it needs one entry for
// every child, with nullopt for those not checked.
struct LayoutCase {
    const char* Name;
    std::vector<Child> Children;              // in creation order
    int Width, Height;                        // of the parent
    std::vector<std::optional<Box>> Expected; // nullopt: not checked (hidden)
};

class AlignLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(AlignLayout, PlacesChildren)
{
    const LayoutCase& c = GetParam();
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, c.Width, c.Height);
    std::vector<TControl*> children;
    for (const Child& wanted : c.Children) {
        auto* child = new TWinControl(&parent);
        // Bounds, visibility and alignment are set before the parent. The starting position thus
        // decides the place among siblings with the same alignment when the child joins the
        // layout.
        child->SetBounds(wanted.Start.L, wanted.Start.T, wanted.Start.W, wanted.Start.H);
        child->SetVisible(wanted.Visible);
        child->SetAlign(wanted.Align);
        child->SetParent(&parent);
        children.push_back(child);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (!c.Expected[i])
            continue;
        TControl* ch = children[i];
        EXPECT_EQ((Box{ch->Left(), ch->Top(), ch->Width(), ch->Height()}), *c.Expected[i]) << "child " << i;
    }
}

// In EdgesThenClient, 100 less 10 and 20 leaves a height of 70, and 200 less 30 and 40 leaves a
// width of 130, so the client is at 30,10 with 130x70. In PositionDecidesOrder the strip starting
// at 171 stays right of the panel starting at 0, and the client gets 535 - 174 = 361. In
// TooSmallParentGivesEmptyClient the two edges overlap, and the client's height stops at 0 instead
// of becoming -20.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignLayout,
    testing::Values(
        LayoutCase{"EdgesThenClient",
                   {{alClient, {0, 0, 5, 5}}, {alLeft, {0, 0, 30, 5}}, {alTop, {0, 0, 5, 10}},
                    {alRight, {0, 0, 40, 5}}, {alBottom, {0, 0, 5, 20}}},
                   200, 100,
                   {Box{30, 10, 130, 70}, Box{0, 10, 30, 70}, Box{0, 0, 200, 10}, Box{160, 10, 40, 70},
                    Box{0, 80, 200, 20}}},
        LayoutCase{"AddedAtTheEdgeGoesToTheEdge",
                   {{alTop, {0, 0, 5, 10}}, {alTop, {0, 0, 5, 20}}, {alBottom, {0, 0, 5, 15}}, {alBottom, {0, 95, 5, 5}}},
                   200, 100,
                   {Box{0, 20, 200, 10}, Box{0, 0, 200, 20}, Box{0, 80, 200, 15}, Box{0, 95, 200, 5}}},
        LayoutCase{"PositionBelowGoesBelow",
                   {{alTop, {0, 0, 5, 10}}, {alTop, {0, 50, 5, 20}}},
                   200, 100,
                   {Box{0, 0, 200, 10}, Box{0, 10, 200, 20}}},
        LayoutCase{"PositionDecidesOrder", // a splitter made before the panel it follows
                   {{alLeft, {171, 0, 3, 5}}, {alLeft, {0, 0, 171, 5}}, {alClient, {0, 0, 5, 5}}},
                   535, 297,
                   {Box{171, 0, 3, 297}, Box{0, 0, 171, 297}, Box{174, 0, 361, 297}}},
        LayoutCase{"HiddenTakesNoSpace",
                   {{alTop, {0, 0, 5, 10}, false}, {alTop, {0, 0, 5, 20}}, {alClient, {0, 0, 5, 5}}},
                   200, 100,
                   {std::nullopt, Box{0, 0, 200, 20}, Box{0, 20, 200, 80}}},
        LayoutCase{"TooSmallParentGivesEmptyClient",
                   {{alTop, {0, 0, 5, 60}}, {alBottom, {0, 0, 5, 60}}, {alClient, {0, 0, 5, 5}}},
                   50, 100,
                   {Box{0, 0, 50, 60}, Box{0, 40, 50, 60}, Box{0, 60, 50, 0}}},
        LayoutCase{"UnalignedKeepsBounds",
                   {{alNone, {7, 8, 9, 10}}, {alClient, {0, 0, 5, 5}}},
                   200, 100,
                   {Box{7, 8, 9, 10}, Box{0, 0, 200, 100}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.Name; });

// Every change must move the siblings at once: no messages are processed between a change and its
// check.
TEST(AlignLayout, FollowsResizeVisibilityAndAlignChanges)
{
    TWinControl parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* top = new TWinControl(&parent);
    top->SetHeight(10);
    top->SetAlign(alTop);
    top->SetParent(&parent);
    auto* client = new TWinControl(&parent);
    client->SetAlign(alClient);
    client->SetParent(&parent);

    parent.SetBounds(0, 0, 300, 150);
    EXPECT_EQ((Box{client->Left(), client->Top(), client->Width(), client->Height()}), (Box{0, 10, 300, 140}));
    top->Hide();
    EXPECT_EQ(client->Top(), 0);
    top->Show();
    // The client follows the new height: it starts at 30 and keeps 150 - 30 = 120.
    top->SetHeight(30);
    EXPECT_EQ((Box{client->Left(), client->Top(), client->Width(), client->Height()}), (Box{0, 30, 300, 120}));
    // Moved to the bottom, the child starts at 150 - 30 = 120, and the client moves up to 0.
    top->SetAlign(alBottom);
    EXPECT_EQ(top->Top(), 120);
    EXPECT_EQ(client->Top(), 0);
}

// Each bevel takes one pixel from every side. With both, 171 x 297 shrinks by 4 each way to 167 x
// 293; without the inner one the default outer bevel remains, giving 169 x 295. The second check
// also shows that changing a bevel aligns the children again.
TEST(AlignLayout, PanelBevelsInsetTheClientArea)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 171, 297);
    panel.SetBevelInner(bvLowered);
    auto* child = new TWinControl(&panel);
    child->SetAlign(alClient);
    child->SetParent(&panel);
    EXPECT_EQ((Box{child->Left(), child->Top(), child->Width(), child->Height()}), (Box{2, 2, 167, 293}));
    panel.SetBevelInner(bvNone);
    EXPECT_EQ((Box{child->Left(), child->Top(), child->Width(), child->Height()}), (Box{1, 1, 169, 295}));
}

} // namespace
