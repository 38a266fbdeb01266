#include "forms/BudgetColumns.h"

#include <iterator>

namespace {

struct TColumnRow {
    const char* Name;
    const char* Caption;
    uint8_t FieldType;
    uint8_t DataType;
    int32_t Width;
};

TDTFieldTypes Definitions(const TColumnRow* rows, size_t count)
{
    TDTFieldTypes definitions;
    for (size_t i = 0; i < count; ++i)
        definitions.push_back(NewFieldType(rows[i].Caption, rows[i].Name, rows[i].FieldType, rows[i].DataType,
                                           rows[i].Width, static_cast<int32_t>(i), 1));
    return definitions;
}

} // namespace

TDTFieldTypes DetailColumns(bool officeMode)
{
    const TColumnRow rows[] = {
        {"chk", "", 1, 2, 45},
        {"budgid", "编号", 1, 1, 45},
        {"eid", "预算编码", 1, 1, 90},
        {"ecode", "组织机构代码", 0, 1, 95},
        {"ename", "单位名称", 1, 1, 180},
        {"mid", "资金性质编码", 0, 1, 60},
        {"mname", "资金性质", 1, 1, 70},
        {"bid", "科目编码", 1, 1, 60},
        {"bname", "科目名称", 1, 1, 130},
        {"iid", "项目编码", 1, 1, 100},
        {"iname", "项目名称", 1, 1, 150},
        {"bkid", "预算来源编码", 0, 1, 60},
        {"bkname", "预算来源", 1, 1, 70},
        {"ipid", "支出类型编码", 0, 1, 60},
        {"ipname", "支出类型", 1, 1, 70},
        {"pid", "支付方式编码", 0, 1, 60},
        {"pname", "支付方式", 0, 1, 80},
        {"ekid", "经济分类编码", 0, 1, 60},
        {"ekname", "经济分类", 0, 1, 70},
        {"filename", "指标文号", 1, 1, 70},
        {"vid", "vid", 0, 1, 70},
        {"budgmoney", "控制金额", 1, 0, 120},
        {"duemoney", "财政金额", 1, 0, 120},
        {"balamoney", "差额", 1, 0, 120},
        {"inputdate", "录入日期", 1, 3, 90},
        {"burid", "所属处室", 2, 1, 80},
        {"burname", "所属处室", static_cast<uint8_t>(officeMode ? 1 : 0), 1, 100},
        {"issecret", "涉密", 0, 1, 90},
        {"secret", "密级", 1, 1, 60},
        {"btype", "指标类型", 0, 1, 80},
        {"child", "指标子类型", 1, 1, 80},
        {"btypechild", "指标类型", 0, 1, 80},
        {"NumId", "序号", 1, 1, 80},
    };
    return Definitions(rows, std::size(rows));
}

TDTFieldTypes SummaryColumns()
{
    const TColumnRow rows[] = {
        {"chk", "", 1, 2, 45},
        {"eid", "预算编码", 1, 1, 90},
        {"ename", "单位名称", 0, 1, 180},
        {"mid", "资金性质编码", 0, 1, 60},
        {"mname", "资金性质", 1, 1, 70},
        {"bid", "科目编码", 1, 1, 60},
        {"bname", "科目名称", 1, 1, 130},
        {"iid", "项目编码", 1, 1, 100},
        {"iname", "项目名称", 1, 1, 150},
        {"bkid", "预算来源编码", 0, 1, 60},
        {"bkname", "预算来源", 1, 1, 70},
        {"ipid", "支出类型编码", 0, 1, 60},
        {"ipname", "支出类型", 1, 1, 70},
        {"budgmoney", "控制金额", 1, 0, 120},
        {"duemoney", "财政金额", 1, 0, 120},
        {"balamoney", "差额", 1, 0, 120},
        {"NumId", "序号", 1, 1, 80},
    };
    return Definitions(rows, std::size(rows));
}
