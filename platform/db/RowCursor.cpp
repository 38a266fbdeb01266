/*
 * Opens a row cursor through the connection's database family and passes the calls on to the
 * source it returns. It also keeps the per-thread record of connections whose rows are still
 * arriving: a TStreamingMark enters a name for as long as it lives, and both the TRowCursor
 * constructor and RunStatement ask Streaming before they use a connection.
 */
#include "platform/db/RowCursor.h"

#include "platform/db/ADO.h"
#include "platform/db/CursorSource.h"
#include "platform/db/DatabaseFamily.h"

#include <string>
#include <vector>

namespace {

thread_local std::vector<std::string> StreamingConnections;

// A query runs once more on a connection opened again; any other statement
// (a write) is not repeated: it may have taken effect before the loss.
TStatementKind KindOf(const std::string& sql)
{
    // Leading blanks and parentheses are skipped, so "(SELECT 1" gives "select". Blank text gives
    // an empty word and counts as a write.
    const size_t start = sql.find_first_not_of(" \t\r\n(");
    const std::string word = LowerCaseAscii(sql.substr(start == std::string::npos ? sql.size() : start, 6));
    return word == "select" || word.rfind("with", 0) == 0 ? TStatementKind::Read : TStatementKind::Write;
}

} // namespace

TStreamingMark::TStreamingMark(std::string connectionName) : FName(std::move(connectionName))
{
    StreamingConnections.push_back(FName);
}

TStreamingMark::~TStreamingMark()
{
    // Only one entry is removed, the latest of that name, so another mark on the same connection
    // stays in force.
    for (auto it = StreamingConnections.end(); it != StreamingConnections.begin();)
        if (*--it == FName) {
            StreamingConnections.erase(it);
            return;
        }
}

bool TStreamingMark::Streaming(const std::string& connectionName)
{
    for (const auto& name : StreamingConnections)
        if (name == connectionName)
            return true;
    return false;
}

TRowCursor::TRowCursor(TADOConnection* connection, const std::string& sql, const TParamValues& params)
{
    TConnectionLink link;
    link.Set(connection);
    link.Run("TRowCursor", KindOf(sql), [&](const std::string& name) {
        if (TStreamingMark::Streaming(name))
            throw EDatabaseError("TRowCursor: the connection is still reading the rows of a list");
        // On a second attempt the old source must go before a new one is opened; the assignment
        // alone would destroy it only afterwards.
        FSource.reset();
        FSource = FamilyOf(name).OpenCursor(name, sql, params);
    });
}

TRowCursor::~TRowCursor() = default;

int TRowCursor::FieldCount() const
{
    return FSource->FieldCount();
}

const std::string& TRowCursor::FieldName(int field) const
{
    return FSource->FieldName(field);
}

int TRowCursor::FindField(const std::string& name) const
{
    for (int i = 0; i < FieldCount(); ++i)
        if (SameTextAscii(FieldName(i), name))
            return i;
    return -1;
}

bool TRowCursor::Next()
{
    return FSource->Next();
}

bool TRowCursor::IsNull(int field) const
{
    return FSource->IsNull(field);
}

std::string_view TRowCursor::Text(int field)
{
    return FSource->Text(field);
}

bool TRowCursor::Number(int field, double& value) const
{
    return FSource->Number(field, value);
}
