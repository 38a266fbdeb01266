/*
 * Copies the host's values into one object, so the window's other units need not touch the global
 * variables. The connection and its dialect are kept as a pair: taken in Read if possible,
 * otherwise at first use, and dropped together by ForgetConnection. A watcher hears of each newly
 * taken connection. The free functions cut unit codes by UTF-8 characters, three to a level.
 */
#include "forms/BudgetContext.h"

#include "data/SqlDialect.h"
#include "data/untAdoConn.h"
#include "data/untDefSql.h"
#include "data/untFieldValue.h"
#include "plugin/PlugInState.h"

namespace {

// A missing record gives an empty text.
std::string RecordItem(TFieldRecord* record, int index)
{
    std::string text;
    if (record)
        FieldValueToStr(*record->GetFieldItem(index), text);
    return text;
}

// A std::string must not be built from a null pointer.
std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

TBudgetContext TBudgetContext::Read()
{
    TBudgetContext context;
    if (PubVariables) {
        // Tells a missing unit record from one whose code is empty; both leave UnitCode empty.
        context.HasUnit = PubVariables->CurUnit != nullptr;
        context.UnitCode = RecordItem(PubVariables->CurUnit, fiUnitCode);
        context.DeptClass = RecordItem(PubVariables->CurUnit, fiDeptClass);
        context.Office = RecordItem(PubVariables->CurUser, fiUserOffice);
        context.Year = PubVariables->DataYear;
        if (const TSysParam* p = PubVariables->SysParam) {
            context.AskBeforeDelete = Text(p->AskBeforeDelete);
            context.ReportDeleted = Text(p->ReportDeleted);
            context.HeadUnitSwitch = Text(p->HeadUnitSwitch);
            context.OfficeMode = Text(p->OfficeMode);
            context.OwnOfficeRule = p->OwnOfficeRule;
            context.DefaultBudgetType = p->DefaultBudgetType;
        }
    }
    try {
        context.SetConnection(DefConnection());
    } catch (...) {
        // asked again at the first use
    }
    return context;
}

// For "001002003" the results are the whole code, "001002" and "001".
std::string TBudgetContext::UnitPrefix(TUnitPrefix which) const
{
    switch (which) {
    case TUnitPrefix::OwnUnit:
        return UnitCode;
    case TUnitPrefix::ParentUnit:
        return ParentPrefix(UnitCode);
    case TUnitPrefix::TopNode:
        break;
    }
    return LeadingChars(UnitCode, 3);
}

TAdoConn* TBudgetContext::Connection() const
{
    if (!FConnection) {
        TAdoConn* connection = DefConnection();
        // Set before FConnection, so if this throws the connection still counts as missing and the
        // next call tries again.
        FDialect = &DialectOf(connection);
        FConnection = connection;
        if (FWatcher)
            FWatcher(connection);
    }
    return FConnection;
}

const TSqlDialect& TBudgetContext::Dialect() const
{
    // Called for its side effect of filling FDialect.
    Connection();
    return *FDialect;
}

void TBudgetContext::SetConnection(TAdoConn* connection)
{
    FConnection = connection;
    FDialect = &DialectOf(connection);
    if (FWatcher)
        FWatcher(connection);
}

void TBudgetContext::ForgetConnection(const TComponent* connection)
{
    // The null test keeps a null argument from matching an unset connection.
    if (connection && connection == static_cast<const TComponent*>(FConnection)) {
        FConnection = nullptr;
        FDialect = nullptr;
    }
}

void TBudgetContext::Watch(std::function<void(TAdoConn*)> watcher)
{
    FWatcher = std::move(watcher);
    // A watcher set late still learns of the connection already in use.
    if (FWatcher && FConnection)
        FWatcher(FConnection);
}

int Utf8Length(const std::string& text)
{
    int count = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: "é1" has three bytes
    // and gives 2.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string LeadingChars(const std::string& code, int count)
{
    size_t end = 0;
    for (int seen = 0; end < code.size(); ++end) {
        // Stops at the first byte of the character after the last one wanted, so no character is
        // split. With "00100" and 3 it stops at index 3 and leaves "001".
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
