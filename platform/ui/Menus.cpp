/*
 * Builds a tree of menu items, each shown by a QAction it owns, with a QMenu for items that hold
 * others. Values flow from the fields to the action through UpdateAction and UpdateIcons, not
 * back. Each TMenu has a root item that it frees itself; through the root's FMenu, items find the
 * menu and its images by climbing, and changes at the top level reach TMenu::Changed, which a main
 * menu passes on to its form.
 */
#include "platform/ui/Menus.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/QtConvert.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

#include <algorithm>

T_CLASS_IMPL(TMenuItem)
T_CLASS_IMPL(TMenu)
T_CLASS_IMPL(TMainMenu)
T_CLASS_IMPL(TPopupMenu)

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), FAction(new QAction)
{
    QObject::connect(FAction, &QAction::triggered, FAction, [this] {
        // Qt flips a checkable action when it is chosen, before this runs, so the stored state is
        // put back.
        FAction->setChecked(FChecked); // the check mark follows Checked only
        if (FVisible && FEnabled)
            RunGuarded(this, [this] { Click(); });
    });
    UpdateAction();
}

TMenuItem::~TMenuItem()
{
    // Each freed sub-item takes itself out of FItems through Remove, which is what ends the loop.
    while (!FItems.empty())
        TObject::Free(FItems.back());
    // Remove still uses the action, so the parent is left before the action is deleted.
    if (FParent)
        FParent->Remove(this);
    delete FAction;
    delete FSubMenu;
}

void TMenuItem::UpdateAction()
{
    FAction->setSeparator(IsLine());
    // A separator with text is drawn as a titled section: a line carries none.
    QString text = IsLine() ? QString() : ToQString(FCaption);
    // Text after a tab is drawn in the menu's shortcut column; the action itself gets no key
    // sequence, so the keys stay free.
    if (FShortCutShownOnly && FShortCut && !IsLine())
        text += QLatin1Char('\t') + ToKeySequence(FShortCut).toString(QKeySequence::NativeText);
    FAction->setText(text);
    FAction->setShortcut(FShortCutShownOnly ? QKeySequence() : ToKeySequence(FShortCut));
    FAction->setCheckable(FChecked); // an unchecked item shows no check box
    FAction->setChecked(FChecked);
    FAction->setVisible(FVisible);
    FAction->setEnabled(FEnabled);
}

void TMenuItem::SetCaption(const std::string& caption)
{
    FCaption = caption;
    UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    FShortCut = shortCut;
    UpdateAction();
}

void TMenuItem::SetShortCutShownOnly(bool shownOnly)
{
    FShortCutShownOnly = shownOnly;
    UpdateAction();
}

void TMenuItem::SetChecked(bool checked)
{
    FChecked = checked;
    UpdateAction();
}

void TMenuItem::SetVisible(bool visible)
{
    FVisible = visible;
    UpdateAction();
}

void TMenuItem::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    UpdateAction();
}

void TMenuItem::SetImageIndex(int index)
{
    FImageIndex = index;
    UpdateIcons();
}

void TMenuItem::SetGroupIndex(int index)
{
    FGroupIndex = index;
    if (FParent)
        FParent->Changed();
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

QMenu* TMenuItem::SubMenu()
{
    if (!FSubMenu) {
        FSubMenu = new QMenu;
        // Icons are fetched again at each opening, so changes made to the image list meanwhile
        // show up.
        QObject::connect(FSubMenu, &QMenu::aboutToShow, FSubMenu, [this] { UpdateIcons(); });
        FAction->setMenu(FSubMenu);
    }
    return FSubMenu;
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->FParent)
        throw Exception("Menu inserted twice");
    if (index < 0 || index > Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    // An item without a parent can still be the top of this tree: if A holds B, adding A to B
    // climbs from B to A and throws. The checks all come before the first change, so a refused
    // item leaves the tree as it was.
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == item)
            throw Exception("A menu item cannot hold itself");
    QAction* before = index < Count() ? FItems[static_cast<size_t>(index)]->FAction : nullptr;
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
    SubMenu()->insertAction(before, item->FAction);
    item->UpdateIcons();
    Changed();
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    FItems.erase(it);
    item->FParent = nullptr;
    if (FSubMenu)
        FSubMenu->removeAction(item->FAction);
    Changed();
}

// Has an effect only on a menu's root item, where FMenu is set; a change deeper in the tree is not
// reported.
void TMenuItem::Changed()
{
    if (FMenu)
        FMenu->Changed();
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

void TMenuItem::UpdateIcons()
{
    TMenu* menu = GetParentMenu();
    TImageList* images = menu ? menu->Images() : nullptr;
    FAction->setIcon(images && FImageIndex >= 0 ? images->Icon(FImageIndex) : QIcon());
    for (TMenuItem* item : FItems)
        item->UpdateIcons();
}

void TMenuItem::Click()
{
    if (FEnabled && OnClick)
        OnClick(this);
}

// --- TMenu ---

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(new TMenuItem(nullptr))
{
    FItems->FMenu = this;
}

TMenu::~TMenu()
{
    // Changed calls made while the tree is freed reach the empty TMenu version, since the derived
    // part is already gone.
    TObject::Free(FItems);
}

void TMenu::SetImages(TImageList* images)
{
    if (ReplaceReference(FImages, images))
        FItems->UpdateIcons();
}

void TMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FImages) {
        // Cleared first, so UpdateIcons finds no list and drops the icons instead of asking the
        // one going away.
        FImages = nullptr;
        FItems->UpdateIcons();
    }
}

void TMainMenu::Changed()
{
    if (FWindow)
        FWindow->MenuChanged();
}

void TPopupMenu::Popup(int x, int y)
{
    if (OnPopup)
        OnPopup(this);
    Items()->UpdateIcons();
    QtMenu()->popup(QPoint(x, y));
}

QMenu* TPopupMenu::QtMenu() const
{
    return Items()->SubMenu();
}
