#pragma once
// Column definitions of the budget list: "chk" first and "NumId" last in both layouts.

#include "controls/gunNextGridManager.h"

// 33 columns, one per budget row; "burname" is shown in office mode only.
TDTFieldTypes DetailColumns(bool officeMode);
// 17 columns, one per group of funding nature, subject, item, source and expenditure type.
TDTFieldTypes SummaryColumns();
