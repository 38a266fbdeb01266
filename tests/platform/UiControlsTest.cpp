/*
 * Drives the platform's controls from both sides, through their own setters and through the Qt
 * widget or action underneath, and checks that state and events agree. The tests count or list the
 * events raised, because a change by code and a choice by the user don't raise the same ones in
 * each control. Controls made with new name their owner in the constructor and get their parent or
 * menu in a separate step.
 */
#include "platform/core/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/ToolBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(RadioButton, CheckingOneUnchecksItsSiblingsOnly)
{
    TPanel form(nullptr);
    auto* left = new TPanel(&form);
    left->SetParent(&form);
    auto* right = new TPanel(&form);
    right->SetParent(&form);
    std::vector<TRadioButton*> buttons;
    std::vector<std::string> clicks;
    // r0, r1 and r2 share the left panel and r3 sits alone in the right one, though all four have
    // the same owner. Grouping must follow the parent.
    for (TPanel* panel : {left, left, left, right}) {
        auto* b = new TRadioButton(&form);
        b->SetName("r" + std::to_string(buttons.size()));
        b->SetParent(panel);
        b->OnClick = [&clicks](TObject* s) { clicks.push_back(static_cast<TComponent*>(s)->Name()); };
        buttons.push_back(b);
    }
    // r3 is checked first, so that the later checks in the left panel would show if they reached
    // across panels.
    buttons[3]->SetChecked(true);
    buttons[0]->SetChecked(true);
    buttons[1]->SetChecked(true); // by code: raises OnClick too
    EXPECT_EQ(clicks, (std::vector<std::string>{"r3", "r0", "r1"}));
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(buttons[3]->Checked()); // another parent

    auto* widget2 = static_cast<QAbstractButton*>(buttons[2]->Widget());
    widget2->click(); // the user
    EXPECT_TRUE(buttons[2]->Checked());
    EXPECT_FALSE(buttons[1]->Checked());
    EXPECT_FALSE(static_cast<QAbstractButton*>(buttons[1]->Widget())->isChecked());
    // The event list stays at r3, r0, r1, r2.
    widget2->click(); // already on: stays on, no event
    EXPECT_TRUE(widget2->isChecked());
    EXPECT_EQ(clicks.back(), "r2");
    EXPECT_EQ(clicks.size(), 4u);
    buttons[2]->SetChecked(false); // unchecking raises nothing
    EXPECT_EQ(clicks.size(), 4u);
}

TEST(ComboBox, OnChangeOnlyForTheUsersChoice)
{
    TComboBox combo(nullptr);
    combo.SetStyle(csDropDownList);
    for (const char* text : {"控制数", "预算数", "临时指标"})
        combo.Items()->Add(text);
    int changes = 0;
    combo.OnChange = [&](TObject*) { ++changes; };
    // Selecting by code moves the index and the text but must leave the change counter at 0.
    combo.SetItemIndex(2);
    EXPECT_EQ(combo.ItemIndex(), 2);
    EXPECT_EQ(combo.Text(), "临时指标");
    EXPECT_EQ(changes, 0);
    // An index past the end clears the selection instead of stopping at the last item, unlike in
    // TRadioGroup.
    combo.SetItemIndex(7);
    EXPECT_EQ(combo.ItemIndex(), -1);

    // Starts from the first item, so one press of Down leads to index 1 and raises the single
    // change counted below.
    combo.SetItemIndex(0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(combo.Widget(), &down);
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    // Emptying the list must also drop the selection, and the Qt combo box has to follow.
    combo.Items()->Clear();
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(static_cast<QComboBox*>(combo.Widget())->count(), 0);
}

TEST(RadioGroup, OnClickWhenTheIndexChangesToAnItem)
{
    TRadioGroup group(nullptr);
    group.SetColumns(2);
    group.Items()->Add("显示代录单位");
    group.Items()->Add("显示全部单位");
    std::vector<int> clicks;
    // The handler reads ItemIndex itself, so the new index must already be in place when the event
    // is raised.
    group.OnClick = [&](TObject*) { clicks.push_back(group.ItemIndex()); };
    // Of these four calls two raise the event: the first gives 0, the repeat nothing, 5 is cut to
    // 1, and -3 clears the selection silently.
    group.SetItemIndex(0);
    group.SetItemIndex(0);
    group.SetItemIndex(5);  // past the end: the last item
    group.SetItemIndex(-3); // nothing selected, no event
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(group.ItemIndex(), -1);

    auto buttons = group.Widget()->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    // The group stands at -1, so the first click selects item 0 and raises the event; the second
    // changes nothing.
    buttons[0]->click();
    buttons[0]->click();
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0}));
    EXPECT_LT(buttons[0]->x(), buttons[1]->x()); // two columns
}

TEST(MenuItem, ClickNeedsEnabledAndChecksFollowChecked)
{
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->SetCaption("显示/关闭单位树");
    item->SetShortCut(ShortCut('A', ssCtrl));
    menu.Items()->Add(item);
    int clicks = 0;
    item->OnClick = [&](TObject*) { ++clicks; };
    // A checkable QAction flips its mark when triggered, so the item has to keep the action in
    // step with its own Checked.
    item->SetChecked(true);
    item->Action()->trigger(); // a choice in the menu does not toggle the mark by itself
    EXPECT_TRUE(item->Checked());
    EXPECT_TRUE(item->Action()->isChecked());
    EXPECT_EQ(item->Action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    item->SetVisible(false);
    item->Action()->trigger(); // a hidden item's shortcut does nothing
    item->SetVisible(true);
    // The item is made visible again first, so that being disabled is the one thing stopping
    // Click. Of the three attempts only the first trigger counts.
    item->SetEnabled(false);
    item->Click();
    EXPECT_EQ(clicks, 1);

    auto* line = new TMenuItem(&menu);
    line->SetCaption("-");
    menu.Items()->Add(line);
    EXPECT_TRUE(line->Action()->isSeparator());
    // Freeing the item must also take it out of the menu's list, which leaves the separator as the
    // one entry.
    TObject::Free(item); // leaves the menu
    EXPECT_EQ(menu.Items()->Count(), 1);
}

TEST(MenuItem, DashCaptionIsDrawnAsAPlainLine)
{
    // The same menu with a dash item and with a bare separator: same height, no "-" on screen.
    TPopupMenu menu(nullptr);
    // Serves as the yardstick: built with Qt alone, it has the size the platform menu should have
    // if its dash is a true separator.
    QMenu plain;
    for (const char* caption : {"显示/关闭单位树", "-", "退出"}) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(caption);
        menu.Items()->Add(item);
        if (std::string(caption) == "-")
            plain.addSeparator();
        else
            plain.addAction(QString::fromUtf8(caption));
    }
    EXPECT_EQ(menu.QtMenu()->sizeHint(), plain.sizeHint());
    EXPECT_EQ(menu.Items()->Items(1)->Caption(), "-");
}

TEST(ToolBar, ButtonsInARowSkippingHiddenOnes)
{
    TToolBar bar(nullptr);
    bar.SetButtonWidth(43);
    bar.SetButtonHeight(35);
    bar.SetAutoSize(true);
    bar.SetShowCaptions(true);
    std::vector<TToolButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto* b = new TToolButton(&bar);
        b->SetParent(&bar);
        buttons.push_back(b);
    }
    // The hidden button takes no room, so the separator starts at 43, right after the first
    // button. It is 8 wide, which puts the last button at 43 + 8 = 51.
    buttons[1]->SetVisible(false);
    buttons[2]->SetStyle(tbsSeparator);
    int clicks = 0;
    buttons[3]->SetCaption(" 退出 ");
    buttons[3]->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(buttons[2]->Left(), 43);
    EXPECT_EQ(buttons[2]->Width(), 8);
    EXPECT_EQ(buttons[3]->Left(), 51);
    EXPECT_EQ(bar.Height(), 35);
    static_cast<QToolButton*>(buttons[3]->Widget())->click();
    EXPECT_EQ(clicks, 1);
    // The blanks around the caption are kept as they were set.
    EXPECT_EQ(static_cast<QToolButton*>(buttons[3]->Widget())->text().toStdString(), " 退出 ");
}

} // namespace
