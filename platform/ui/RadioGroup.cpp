/*
 * Shows a string list as radio buttons inside a QGroupBox. Each change to the list goes through
 * TRadioGroupStrings to ItemsChanged, which rebuilds the buttons and realigns them. An item's
 * index is also its position in Buttons and its id in the QButtonGroup, so a click passes its id
 * straight to SetItemIndex, where code changes arrive too.
 */
#include "platform/ui/RadioGroup.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/StringList.h"
#include "platform/ui/QtConvert.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

#include <algorithm>
#include <vector>

T_CLASS_IMPL(TRadioGroup)

// The items of a radio group: every change makes the buttons again.
class TRadioGroupStrings : public TStringList {
public:
    explicit TRadioGroupStrings(TRadioGroup* group) : FGroup(group) {}
    int AddObject(const std::string& text, TObject* object) override
    {
        // The base list changes first, because ItemsChanged reads the items back from it.
        int index = TStringList::AddObject(text, object);
        FGroup->ItemsChanged();
        return index;
    }
    void Delete(int index) override
    {
        TStringList::Delete(index);
        FGroup->ItemsChanged();
    }
    void Clear() override
    {
        TStringList::Clear();
        FGroup->ItemsChanged();
    }

private:
    TRadioGroup* FGroup;
};

struct TRadioGroup::Impl {
    std::vector<QRadioButton*> Buttons; // children of the group box
    QButtonGroup* Group = nullptr;      // child of the group box
};

TRadioGroup::TRadioGroup(TComponent* owner)
    : TWinControl(owner), FImpl(std::make_unique<Impl>()), FItems(std::make_unique<TRadioGroupStrings>(this))
{
    ClickOnMouseUp = false;
    auto* box = new QGroupBox;
    FImpl->Group = new QButtonGroup(box);
    // idClicked comes from user clicks and not from setChecked, so the setChecked calls in this
    // class don't lead back here.
    QObject::connect(FImpl->Group, &QButtonGroup::idClicked, SignalContext(), [this](int id) { RunGuarded(this, [this, id] { SetItemIndex(id); }); });
    SetWidget(box);
    SetBounds(0, 0, 185, 105);
}

TRadioGroup::~TRadioGroup()
{
    DetachWidget();
}

void TRadioGroup::ItemsChanged()
{
    auto* box = static_cast<QGroupBox*>(Widget());
    if (!box)
        return;
    // A deleted button leaves its QButtonGroup by itself, which frees the ids for the new buttons.
    for (QRadioButton* button : FImpl->Buttons)
        delete button;
    FImpl->Buttons.clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        auto* button = new QRadioButton(ToQString(FItems->Get(i)), box);
        FImpl->Group->addButton(button, i);
        // A child added to a box that is already visible stays hidden until shown.
        button->show();
        FImpl->Buttons.push_back(button);
    }
    // The selection is kept by position, not by text: with A, B, C and index 1, deleting A leaves
    // C checked. An index past the end becomes -1 without a Click.
    if (FItemIndex >= FItems->Count())
        FItemIndex = -1;
    if (FItemIndex >= 0)
        FImpl->Buttons[static_cast<size_t>(FItemIndex)]->setChecked(true);
    Realign();
}

void TRadioGroup::SetItemIndex(int index)
{
    // With three items, 7 gives 2; with none, the upper bound is -1 and so is the result.
    index = std::clamp(index, -1, FItems->Count() - 1);
    if (index == FItemIndex) {
        if (index >= 0)
            FImpl->Buttons[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    FItemIndex = index;
    if (index >= 0) {
        FImpl->Buttons[static_cast<size_t>(index)]->setChecked(true);
    } else if (QAbstractButton* checked = FImpl->Group->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that one step.
        FImpl->Group->setExclusive(false);
        checked->setChecked(false);
        FImpl->Group->setExclusive(true);
    }
    if (index >= 0)
        Click();
}

void TRadioGroup::SetColumns(int columns)
{
    // AlignControls divides by FColumns, so it must stay at least 1.
    FColumns = std::max(1, columns);
    Realign();
}

void TRadioGroup::SetCaption(const std::string& caption)
{
    TWinControl::SetCaption(caption);
    if (auto* box = static_cast<QGroupBox*>(Widget()))
        box->setTitle(ToQString(caption));
}

// Buttons fill the columns top to bottom, in rows of equal height below the caption.
void TRadioGroup::AlignControls(TRect& rect)
{
    TWinControl::AlignControls(rect);
    const int count = static_cast<int>(FImpl->Buttons.size());
    if (count == 0)
        return;
    // Rounded up: five buttons in two columns give (5 + 1) / 2 = 3 rows, and button 3 starts the
    // second column.
    const int rows = (count + FColumns - 1) / FColumns;
    const int top = Caption().empty() ? 4 : Widget()->fontMetrics().height();
    const int columnWidth = std::max(0, (Width() - 10) / FColumns);
    const int rowHeight = std::max(0, (Height() - top - 5) / rows);
    for (int i = 0; i < count; ++i)
        FImpl->Buttons[static_cast<size_t>(i)]->setGeometry(8 + (i / rows) * columnWidth, top + (i % rows) * rowHeight,
                                                           columnWidth, rowHeight);
}
