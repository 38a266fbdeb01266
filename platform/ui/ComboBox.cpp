/*
 * Wraps a QComboBox as a control and offers its entries as a TStrings. The texts live in the Qt
 * widget and the attached objects in a parallel vector, so entries must be changed through the
 * string list to keep both in step. A user's choice comes back through Qt's activated signal to
 * Change, which raises OnChange.
 */
#include "platform/ui/ComboBox.h"
#include "platform/ui/EventGuard.h"

#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "platform/ui/QtConvert.h"

#include <QComboBox>
#include <QPointer>

#include <vector>

T_CLASS_IMPL(TComboBox)

namespace {

// The items of a combo box, kept in the Qt widget itself.
class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(QComboBox* combo) : FCombo(combo) {}

    // Counts the vector, not the widget, so the count holds even after Qt has deleted the combo.
    int Count() const override { return static_cast<int>(FObjects.size()); }
    std::string Get(int index) const override
    {
        Check(index);
        return FCombo ? FromQString(FCombo->itemText(index)) : std::string();
    }
    TObject* GetObject(int index) const override
    {
        Check(index);
        return FObjects[static_cast<size_t>(index)];
    }
    int AddObject(const std::string& text, TObject* object) override
    {
        FObjects.push_back(object);
        if (FCombo)
            FCombo->addItem(ToQString(text));
        return Count() - 1;
    }
    void Delete(int index) override
    {
        Check(index);
        FObjects.erase(FObjects.begin() + index);
        if (FCombo)
            FCombo->removeItem(index);
    }
    void Clear() override
    {
        // The objects are not owned: only the pointers to them go.
        FObjects.clear();
        if (FCombo)
            FCombo->clear();
    }

private:
    void Check(int index) const
    {
        // Valid indexes run from 0 to Count() - 1, so an empty list rejects every index.
        if (index < 0 || index >= Count())
            throw EListError(Format("List index out of bounds (%d)", {index}));
    }
    QPointer<QComboBox> FCombo;
    std::vector<TObject*> FObjects;
};

} // namespace

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner)
{
    ClickOnMouseUp = false;
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // Under an inserting policy, Enter would add typed text to the widget alone and leave FObjects
    // one entry short.
    combo->setInsertPolicy(QComboBox::NoInsert);
    FItems = std::make_unique<TComboBoxStrings>(combo);
    QObject::connect(combo, &QComboBox::activated, SignalContext(), [this](int) { RunGuarded(this, [this] { Change(); }); });
    // Replaces and deletes the plain container widget that the TWinControl constructor made.
    SetWidget(combo);
    SetBounds(0, 0, 145, 20);
}

TComboBox::~TComboBox()
{
    DetachWidget();
}

int TComboBox::ItemIndex() const
{
    auto* combo = static_cast<QComboBox*>(Widget());
    return combo ? combo->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int index)
{
    auto* combo = static_cast<QComboBox*>(Widget());
    if (!combo)
        return;
    // With 3 items, index 3 or -2 becomes -1, which clears the selection.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    if (auto* combo = static_cast<QComboBox*>(Widget())) {
        // Read before the switch and set again after it, so that the selection survives the change
        // of style.
        const int index = combo->currentIndex();
        combo->setEditable(style == csDropDown);
        combo->setCurrentIndex(index);
    }
}

std::string TComboBox::Text() const
{
    auto* combo = static_cast<QComboBox*>(Widget());
    return combo ? FromQString(combo->currentText()) : std::string();
}

void TComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}
