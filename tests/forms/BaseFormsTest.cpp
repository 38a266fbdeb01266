/*
 * Pins the initial property values of the root, child and tree windows and checks how they react
 * to being shown, hidden, closed and registered. The root window is created directly and held by a
 * unique_ptr, while the others come from the object factory through NewWindow, with App passed in
 * and a raw pointer handed back. App, Frame and HostScreen are shared state from the fixture, so a
 * window's effect on the frame's child count or on the application's component count can be read
 * there. The centring tests rely on order: screen size first, then bounds, then Show, because Show
 * is what computes the position.
 */
#include "FormsFixture.h"

#include "forms/wnBsTrvTC.h"
#include "plugin/untClassRegist.h"
#include "plugin/untObjectFactory.h"

#include "platform/ui/CoolBar.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Splitter.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/TreeView.h"

#include <string>
#include <vector>

namespace {

// A leaf one step below the tree window. It adds no behaviour and takes over the base
// constructors, so the registration test can start from a class defined outside the forms' own
// headers and still walk their whole ancestry.
class TbfrmTestConfirm : public TfrmBsTrvTC {
    T_CLASS(TbfrmTestConfirm, TfrmBsTrvTC)
public:
    using TfrmBsTrvTC::TfrmBsTrvTC;
};

} // namespace

T_CLASS_IMPL(TbfrmTestConfirm)

namespace {

// Goes through the factory instead of calling Create, because the factory sets properties of its
// own, such as the poDesigned position expected below. The static_cast holds because the class
// asked for is T's own. The caller gets a raw pointer and must not use it once the window has been
// closed and messages have run.
template <class T>
T* NewWindow(TApplication* app)
{
    return static_cast<T*>(TObjectFactory::CreateInstance(app, T::StaticClass()));
}

using BaseFormsTest = FormsFixture;

TEST_F(BaseFormsTest, RootWindowProperties)
{
    // Created without the factory, so Position still shows the window's own poDesktopCenter, and
    // the unique_ptr has to free it.
    std::unique_ptr<TfrmBase, TFree> form{Create<TfrmBase>(App.get())};
    EXPECT_EQ(form->Name(), "frmBase");
    EXPECT_EQ(form->Left(), 192);
    EXPECT_EQ(form->Top(), 0);
    EXPECT_EQ(form->Width(), 543);
    EXPECT_EQ(form->Height(), 390);
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font().Charset, GB2312_CHARSET);
    EXPECT_EQ(form->Font().Color, clWindowText);
    EXPECT_EQ(form->Font().Height, -12);
    EXPECT_EQ(form->Font().Name, "宋体");
    EXPECT_EQ(form->Font().Style, 0);
    EXPECT_FALSE(form->OldCreateOrder);
    EXPECT_EQ(form->Position(), poDesktopCenter);
    EXPECT_EQ(form->PixelsPerInch, 96);
    EXPECT_EQ(form->TextHeight, 12);
    EXPECT_EQ(form->FormStyle(), fsNormal);
    EXPECT_TRUE(form->ShowModally);
    EXPECT_FALSE(form->Visible());
}

TEST_F(BaseFormsTest, ChildWindowIsAnInvisibleNonModalMDIChildUntilShown)
{
    auto* form = NewWindow<TfrmBsCld>(App.get());
    EXPECT_EQ(form->Caption(), "frmBsCld");
    EXPECT_EQ(form->FormStyle(), fsMDIChild);
    EXPECT_EQ(form->Menu(), form->mnuChildMain);
    EXPECT_TRUE(form->OldCreateOrder);
    EXPECT_EQ(form->Position(), poDesigned); // set by the factory over poDefault
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_FALSE(form->ShowModally);
    EXPECT_FALSE(form->Visible());
    // The frame counts the child from creation on, although the window is still invisible here.
    EXPECT_EQ(Frame->MDIChildCount(), 1);

    // Listed in menu order, so the loop checks both which item sits at each index and what it
    // says.
    const struct {
        TMenuItem* Item;
        const char* Caption;
    } items[] = {{form->mitemOption, "辅助功能(&S)"}, {form->mitemDataVind, "数据操作(&P)"}};
    // Stops the test on a wrong count, since the loop reads indexes 0 and 1 without a further
    // check.
    ASSERT_EQ(form->mnuChildMain->Items()->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(form->mnuChildMain->Items()->Items(i), items[i].Item);
        EXPECT_EQ(items[i].Item->Caption(), items[i].Caption);
        EXPECT_EQ(items[i].Item->GroupIndex(), 1);
        EXPECT_EQ(items[i].Item->Count(), 0);
    }

    EXPECT_EQ(form->ctblChild->Parent(), form);
    EXPECT_EQ(form->ctblChild->Align(), alTop);
    EXPECT_TRUE(form->ctblChild->AutoSize());
    // Fatal on failure because Bands(0) is read next.
    ASSERT_EQ(form->ctblChild->BandCount(), 1);
    TCoolBand* band = form->ctblChild->Bands(0);
    EXPECT_EQ(band->Control(), form->tblChildMain);
    EXPECT_EQ(band->ImageIndex, -1);
    EXPECT_EQ(band->MinHeight(), 35);
    EXPECT_EQ(band->Width(), 531);
    TToolBar* bar = form->tblChildMain;
    EXPECT_EQ(bar->Parent(), form->ctblChild);
    EXPECT_TRUE(bar->AutoSize());
    EXPECT_TRUE(bar->DockSite);
    EXPECT_EQ(bar->EdgeInner, esNone);
    EXPECT_EQ(bar->EdgeOuter, esNone);
    EXPECT_TRUE(bar->Flat());
    EXPECT_TRUE(bar->ShowCaptions());
    EXPECT_EQ(bar->ButtonCount(), 0);
}

TEST_F(BaseFormsTest, ClosingAChildWindowFreesIt)
{
    auto* form = NewWindow<TfrmBsTrvTC>(App.get());
    form->Show();
    // Taken after Show, so that anything Show might add is already counted and the difference
    // below comes from closing alone.
    const int before = App->ComponentCount();
    form->Close();
    // The window is gone only once pending messages have run, so both counts are read after this
    // call and form is not touched again.
    App->ProcessMessages();
    EXPECT_EQ(App->ComponentCount(), before - 1);
    EXPECT_EQ(Frame->MDIChildCount(), 0);
}

TEST_F(BaseFormsTest, TreeLayoutProperties)
{
    auto* form = NewWindow<TfrmBsTrvTC>(App.get());
    EXPECT_EQ(form->Caption(), "");
    EXPECT_EQ(form->WindowState(), wsNormal);

    // One row for each control, with the parent given by name, so the nesting can be followed
    // upwards: trvList sits in pnlLeft, that in pnlBottom, and that in frmBsTrvTC. TabOrder and
    // Caption, like BevelOuter, are compared for panels alone; in the splitter and tree view rows
    // these three are fillers.
    const struct {
        const char* Name;
        TClass Class;
        const char* Parent;
        TAlign Align;
        int TabOrder;
        const char* Caption;
        TBevelCut BevelOuter; // panels only
    } cases[] = {
        {"pnlBottom", TPanel::StaticClass(), "frmBsTrvTC", alClient, 1, "", bvNone},
        {"Splitter1", TSplitter::StaticClass(), "pnlBottom", alLeft, 0, "", bvNone},
        {"pnlLeft", TPanel::StaticClass(), "pnlBottom", alLeft, 0, "", bvRaised},
        {"trvList", TTreeView::StaticClass(), "pnlLeft", alClient, 0, "", bvNone},
        {"pnlNo", TPanel::StaticClass(), "pnlBottom", alClient, 1, "pnlNo", bvNone},
        {"Splitter2", TSplitter::StaticClass(), "pnlNo", alTop, 0, "", bvNone},
        {"pnlBTop", TPanel::StaticClass(), "pnlNo", alTop, 0, "pnlBTop", bvNone},
        {"pnlRightTop", TPanel::StaticClass(), "pnlBTop", alClient, 0, "", bvRaised},
        {"pnlTopMessage", TPanel::StaticClass(), "pnlBTop", alBottom, 1, "", bvRaised},
        {"pnlBBotton", TPanel::StaticClass(), "pnlNo", alClient, 1, "pnlBBotton", bvNone},
        {"pnlRightBottom", TPanel::StaticClass(), "pnlBBotton", alClient, 0, "", bvRaised},
        {"pnlBottonMessage", TPanel::StaticClass(), "pnlBBotton", alBottom, 1, "", bvRaised},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* control = As<TControl>(form->FindComponent(c.Name));
        // Fatal, because a name that is not found would otherwise be dereferenced on the next
        // line.
        ASSERT_NE(control, nullptr);
        // Compares the exact class, which the cast to TControl above leaves open.
        EXPECT_EQ(control->ClassType(), c.Class);
        ASSERT_NE(control->Parent(), nullptr);
        EXPECT_EQ(control->Parent()->Name(), c.Parent);
        EXPECT_EQ(control->Align(), c.Align);
        if (auto* panel = As<TPanel>(control)) {
            EXPECT_EQ(panel->TabOrder(), c.TabOrder);
            EXPECT_EQ(panel->Caption(), c.Caption);
            EXPECT_EQ(panel->BevelOuter(), c.BevelOuter);
        }
    }
    EXPECT_EQ(form->trvList->Indent, 19);
    EXPECT_EQ(form->pnlLeft->Width(), 171);
    EXPECT_EQ(form->pnlBTop->Height(), 149);
    EXPECT_EQ(form->pnlTopMessage->Height(), 23);
    EXPECT_EQ(form->pnlBottonMessage->Height(), 22);
    EXPECT_EQ(form->Splitter2->Height(), 2);
    EXPECT_EQ(form->Splitter2->Cursor(), crVSplit);
}

TEST_F(BaseFormsTest, RegisteringTheWindowRegistersItsWholeChain)
{
    std::unique_ptr<TRegGroups, TFree> registry{Create<TRegGroups>()};
    // Only the leaf is handed over. The expected list runs from it up to TPersistent, so both the
    // membership and the order from derived to base are checked.
    registry->Register(TbfrmTestConfirm::StaticClass());
    std::vector<std::string> names;
    for (TClass c : registry->Groups(0)->MemberList())
        names.push_back(c->Name);
    const std::vector<std::string> expected{"TbfrmTestConfirm", "TfrmBsTrvTC", "TfrmBsCld", "TfrmBase",
        "TForm", "TCustomForm", "TScrollingWinControl", "TWinControl", "TControl", "TComponent",
        "TPersistent"};
    EXPECT_EQ(names, expected);
}

// Mind the order when adding cases: sizes go width before height, but the expected position goes
// Top before Left.
struct CentreCase {
    int ScreenWidth, ScreenHeight, Width, Height, Top, Left;
};

class CentringTest : public FormsFixture, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(CentringTest, ShowingCentresOnTheWholeScreen)
{
    const CentreCase& c = GetParam();
    HostScreen->SetSize(c.ScreenWidth, c.ScreenHeight);
    auto* form = NewWindow<TfrmBsTrvTC>(App.get());
    // Starts at the origin with the case's size, so the position checked below is the work of
    // Show.
    form->SetBounds(0, 0, c.Width, c.Height);
    form->Show();
    EXPECT_EQ(form->Top(), c.Top);
    EXPECT_EQ(form->Left(), c.Left);
}

// Each position is half of the screen size minus the window size, in integers: (768 - 390) / 2 =
// 189 and (1024 - 543) / 2 = 240. A window larger than the screen gives a negative difference that
// is cut towards zero, so -33 / 2 is -16 and not -17, and -1 / 2 is 0. Rounding down, or shifting
// bits instead of dividing, would fail these two cases.
INSTANTIATE_TEST_SUITE_P(Figures, CentringTest,
                         ::testing::Values(CentreCase{1024, 768, 543, 390, 189, 240},
                                           CentreCase{1024, 768, 543, 801, -16, 240}, // -33 / 2
                                           CentreCase{1024, 768, 1025, 390, 189, 0},  // -1 / 2
                                           CentreCase{800, 600, 543, 390, 105, 128}));

TEST_F(BaseFormsTest, CentredAgainOnlyWhenShownAfterBeingHidden)
{
    auto* form = NewWindow<TfrmBsTrvTC>(App.get());
    form->Show();
    // Moves the window off centre, so that a second centring would show up in the next two checks.
    form->SetBounds(5, 7, 543, 390);
    form->Show(); // already visible: brought to the front only
    EXPECT_EQ(form->Left(), 5);
    EXPECT_EQ(form->Top(), 7);
    form->Hide();
    form->Show();
    // The same figures as for a 1024 by 768 screen above, which the fixture's screen must
    // therefore match, as this test sets no size of its own.
    EXPECT_EQ(form->Left(), 240);
    EXPECT_EQ(form->Top(), 189);
}

} // namespace
