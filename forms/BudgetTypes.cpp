/*
 * Refills the combo from empty, so repeated calls do not pile up items; their order matters
 * because defaultType is applied as an item index.
 */
#include "forms/BudgetTypes.h"

#include "platform/core/StringList.h"
#include "platform/ui/ComboBox.h"

void FillBudgetTypeCombo(TComboBox* combo, bool addAll, bool addTemporary, int defaultType)
{
    TStrings* items = combo->Items();
    items->Clear();
    if (addAll)
        items->Add("<全部>");
    items->Add("控制数");
    items->Add("预算数");
    if (addTemporary) {
        items->Add("临时指标");
        combo->SetItemIndex(defaultType);
    } else {
        combo->SetItemIndex(defaultType == 2 ? 0 : defaultType);
    }
}
