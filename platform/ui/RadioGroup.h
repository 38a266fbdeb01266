#pragma once
// A radio group: a captioned box of radio buttons made from its Items, in
// Columns columns; ItemIndex is the checked one. OnClick runs whenever
// ItemIndex changes to an item, by the user or by code.

#include "platform/ui/Control.h"

class TStrings;

class PLATFORM_API TRadioGroup : public TWinControl {
    T_CLASS(TRadioGroup, TWinControl)
public:
    explicit TRadioGroup(TComponent* owner);
    ~TRadioGroup() override;

    TStrings* Items() const { return FItems.get(); }
    int ItemIndex() const { return FItemIndex; }
    // Values below -1 give -1, values past the items the last item.
    void SetItemIndex(int index);
    int Columns() const { return FColumns; }
    void SetColumns(int columns);
    void SetCaption(const std::string& caption) override;

protected:
    void AlignControls(TRect& rect) override;

private:
    friend class TRadioGroupStrings;
    void ItemsChanged();
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    std::unique_ptr<TStrings> FItems;
    int FItemIndex = -1;
    int FColumns = 1;
};
