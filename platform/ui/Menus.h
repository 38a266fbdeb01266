#pragma once
// Menus: items with captions (& marks the accelerator, "-" is a separator),
// shortcuts, check marks, images and sub-items; main menus shown in a form's
// menu bar (merged by GroupIndex in MDI frames) and popup menus.

#include "platform/core/Component.h"
#include "platform/ui/Types.h"

#include <string>
#include <vector>

class QAction;
class QMenu;
class TMenu;
class TImageList;
class TCustomForm;

class PLATFORM_API TMenuItem : public TComponent {
    T_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* owner);
    // Frees the sub-items and leaves the parent item.
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    bool IsLine() const { return FCaption == "-"; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut shortCut);
    // The shortcut is shown beside the caption but its keys are left to
    // another object (a TShortCutKey); false: the item answers its keys.
    bool ShortCutShownOnly() const { return FShortCutShownOnly; }
    void SetShortCutShownOnly(bool shownOnly);
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index);

    TMenuItem* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int index) const;   // EListError when out of range
    int IndexOf(const TMenuItem* item) const;
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    // The menu whose tree this item belongs to, or nullptr.
    TMenu* GetParentMenu() const;

    TNotifyEvent OnClick;
    // Raises OnClick when the item is enabled (a menu choice or its shortcut does the same).
    virtual void Click();

    // The Qt action that shows this item (for the platform).
    QAction* Action() const { return FAction; }
    // Takes the icons from the menu's image list again, for the sub-items too.
    void UpdateIcons();

private:
    friend class TMenu;
    friend class TPopupMenu;
    void UpdateAction();
    void Changed();   // the top level of a menu changed
    QMenu* SubMenu();

    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;                 // set on the root item of a menu
    std::vector<TMenuItem*> FItems;         // freed by the destructor
    QAction* FAction;                       // owned
    QMenu* FSubMenu = nullptr;              // owned, made with the first sub-item
    std::string FCaption;
    TShortCut FShortCut = 0;
    bool FShortCutShownOnly = false;
    bool FChecked = false, FVisible = true, FEnabled = true;
    int FImageIndex = -1, FGroupIndex = 0;
};

class PLATFORM_API TMenu : public TComponent {
    T_CLASS(TMenu, TComponent)
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    // The invisible root; its sub-items are the menu's top level.
    TMenuItem* Items() const { return FItems; }
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);

protected:
    friend class TMenuItem;
    // The top-level items changed.
    virtual void Changed() {}
    void Notification(TComponent* component, TOperation operation) override;

private:
    TMenuItem* FItems;   // owned
    TImageList* FImages = nullptr;
};

class PLATFORM_API TMainMenu : public TMenu {
    T_CLASS(TMainMenu, TMenu)
public:
    using TMenu::TMenu;
    // The form that shows this menu (set by TCustomForm::SetMenu).
    TCustomForm* Window() const { return FWindow; }

protected:
    void Changed() override;

private:
    friend class TCustomForm;
    TCustomForm* FWindow = nullptr;
};

class PLATFORM_API TPopupMenu : public TMenu {
    T_CLASS(TPopupMenu, TMenu)
public:
    using TMenu::TMenu;
    TNotifyEvent OnPopup;
    // Raises OnPopup and shows the menu at a screen position without waiting.
    void Popup(int x, int y);
    // The Qt menu that shows the items (for the platform).
    QMenu* QtMenu() const;
};
