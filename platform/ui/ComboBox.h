#pragma once
// A combo box: a list of texts to choose from, editable or list-only.
// OnChange follows the user's choices; setting ItemIndex by code raises nothing.

#include "platform/ui/Control.h"

class TStrings;

enum TComboBoxStyle { csDropDown, csDropDownList };

class PLATFORM_API TComboBox : public TWinControl {
    T_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    // The texts shown; changes show at once.
    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const;
    void SetItemIndex(int index); // -1 selects nothing; other values outside the list too
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    std::string Text() const;

    TNotifyEvent OnChange;
    virtual void Change();

private:
    TComboBoxStyle FStyle = csDropDown;
    std::unique_ptr<TStrings> FItems;
};
