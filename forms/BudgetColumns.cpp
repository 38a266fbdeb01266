/*
 * Defines the columns of the detail and summary lists: caption, visibility, data type, width and
 * where each value comes from. The detail list is the master, and the summary copies a subset of
 * it and changes only what differs, so a new caption or width there reaches both. Columns are
 * matched by exact name, including upper and lower case.
 */
#include "forms/BudgetColumns.h"

#include <algorithm>

TBudgetColumns DetailColumnList(bool officeMode)
{
    using S = TColumnSource;
    // Without office mode the two office columns stay in the list but get no value from the view.
    // The list therefore has the same columns in the same order in both modes.
    const S office = officeMode ? S::View : S::Empty;
    return {
        {"chk", "", ftShown, dtCheckBox, 45, S::Zero},
        {"budgid", "编号", ftShown, dtText, 45, S::View},
        {"eid", "预算编码", ftShown, dtText, 90, S::View},
        {"ecode", "组织机构代码", ftHidden, dtText, 95, S::View},
        {"ename", "单位名称", ftShown, dtText, 180, S::View},
        {"mid", "资金性质编码", ftHidden, dtText, 60, S::View},
        {"mname", "资金性质", ftShown, dtText, 70, S::View},
        {"bid", "科目编码", ftShown, dtText, 60, S::View},
        {"bname", "科目名称", ftShown, dtText, 130, S::View},
        {"iid", "项目编码", ftShown, dtText, 100, S::View},
        {"iname", "项目名称", ftShown, dtText, 150, S::View},
        {"bkid", "预算来源编码", ftHidden, dtText, 60, S::View},
        {"bkname", "预算来源", ftShown, dtText, 70, S::View},
        {"ipid", "支出类型编码", ftHidden, dtText, 60, S::View},
        {"ipname", "支出类型", ftShown, dtText, 70, S::View},
        {"pid", "支付方式编码", ftHidden, dtText, 60, S::View},
        {"pname", "支付方式", ftHidden, dtText, 80, S::View},
        {"ekid", "经济分类编码", ftHidden, dtText, 60, S::View},
        {"ekname", "经济分类", ftHidden, dtText, 70, S::View},
        {"filename", "指标文号", ftShown, dtText, 70, S::View},
        {"vid", "vid", ftHidden, dtText, 70, S::View},
        {"budgmoney", "控制金额", ftShown, dtNumber, 120, S::View},
        {"duemoney", "财政金额", ftShown, dtNumber, 120, S::View},
        {"balamoney", "差额", ftShown, dtNumber, 120, S::View},
        {"inputdate", "录入日期", ftShown, dtDate, 90, S::View},
        {"burid", "所属处室", ftHiddenKey, dtText, 80, office},
        {"burname", "所属处室", officeMode ? ftShown : ftHidden, dtText, 100, office},
        {"issecret", "涉密", ftHidden, dtText, 90, S::View},
        {"secret", "密级", ftShown, dtText, 60, S::View},
        {"btype", "指标类型", ftHidden, dtText, 80, S::View},
        {"child", "指标子类型", ftShown, dtText, 80, S::SubTypeLabel},
        {"btypechild", "指标类型", ftHidden, dtText, 80, S::View},
        {"NumId", "序号", ftShown, dtText, 80, S::Empty},
    };
}

TBudgetColumns SummaryColumnList()
{
    // This order is the order of the summary's columns. Each name must exist in the detail list,
    // because the search result below is used without a check.
    const char* const names[] = {"chk",   "eid",    "ename", "mid",    "mname",     "bid",      "bname",     "iid",  "iname",
                                 "bkid",  "bkname", "ipid",  "ipname", "budgmoney", "duemoney", "balamoney", "NumId"};
    const TBudgetColumns detail = DetailColumnList(false);
    TBudgetColumns columns;
    for (const char* name : names) {
        // The column is copied, so the changes below leave the detail list as it is.
        TBudgetColumn column = *std::find_if(detail.begin(), detail.end(), [&](const auto& c) { return c.Name == name; });
        if (column.Name == "eid") {
            // A summary row has a unit prefix in place of one unit's code, so eid changes its
            // source, and ename is hidden and left empty.
            column.Source = TColumnSource::UnitPrefix;
        } else if (column.Name == "ename") {
            column.FieldType = ftHidden;
            column.Source = TColumnSource::Empty;
        } else if (column.DataType == dtNumber) {
            // The three amounts, budgmoney, duemoney and balamoney, are the only numeric columns,
            // and they become sums. The rest, such as mid or bname, keep their detail source.
            column.Source = TColumnSource::Sum;
        }
        columns.push_back(column);
    }
    return columns;
}

const std::vector<std::string>& WholeTextColumns()
{
    // Built once on first use, so the returned reference stays valid for later callers.
    static const std::vector<std::string> names{"budgid", "eid", "bid", "iid", "filename", "inputdate", "NumId"};
    return names;
}
