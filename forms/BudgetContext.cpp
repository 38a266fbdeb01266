#include "forms/BudgetContext.h"

#include "data/untFieldValue.h"
#include "plugin/PlugInState.h"

namespace {

std::string RecordItem(TFieldRecord* record, int index)
{
    std::string text;
    if (record)
        FieldValueToStr(*record->GetFieldItem(index), text);
    return text;
}

} // namespace

std::string SysText(const char* text)
{
    return text ? text : "";
}

bool HasCurrentUnit()
{
    return PubVariables && PubVariables->CurUnit;
}

std::string CurrentUnitCode()
{
    return HasCurrentUnit() ? RecordItem(PubVariables->CurUnit, 0) : std::string();
}

std::string CurrentDeptClass()
{
    return HasCurrentUnit() ? RecordItem(PubVariables->CurUnit, 4) : std::string();
}

std::string CurrentUserOffice()
{
    return PubVariables ? RecordItem(PubVariables->CurUser, 7) : std::string();
}

int FiscalYear()
{
    return PubVariables ? PubVariables->DataYear : 0;
}

bool OfficeModeOn()
{
    return PubVariables && PubVariables->SysParam && SysText(PubVariables->SysParam->OfficeMode) == "0";
}

bool OwnOfficeRuleApplies()
{
    return OfficeModeOn() && PubVariables->SysParam->OwnOfficeRule == 1;
}

int Utf8Length(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string LeadingChars(const std::string& code, int count)
{
    size_t end = 0;
    for (int seen = 0; end < code.size(); ++end) {
        if ((static_cast<unsigned char>(code[end]) & 0xC0) != 0x80 && seen++ == count)
            break;
    }
    return code.substr(0, end);
}

std::string ParentPrefix(const std::string& code)
{
    const int length = Utf8Length(code);
    return length > 3 ? LeadingChars(code, length - 3) : std::string();
}
