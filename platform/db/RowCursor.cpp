/*
 * Opens a cursor through the database family of its connection and forwards the reading calls to
 * the source that family returns. A list kept for each thread records the results still streaming,
 * and opening a cursor first stops those on the same connection and thread.
 */
#include "platform/db/RowCursor.h"

#include "platform/db/ADO.h"
#include "platform/db/CursorSource.h"
#include "platform/db/DatabaseFamily.h"

#include <string>
#include <vector>

namespace {

// The pointers are not owned. A mark enters the list of the thread that constructs it and must be
// released on that thread, or its pointer would stay behind here.
thread_local std::vector<TStreamingMark*> StreamingConnections;

// A query runs once more on a connection opened again; any other statement
// (a write) is not repeated: it may have taken effect before the loss.
TStatementKind KindOf(const std::string& sql)
{
    // Blanks and opening brackets are skipped, so "(SELECT 1)" counts as a read. Empty text, or a
    // statement that starts with a comment, counts as a write and is not repeated.
    const size_t start = sql.find_first_not_of(" \t\r\n(");
    const std::string word = LowerCaseAscii(sql.substr(start == std::string::npos ? sql.size() : start, 6));
    return word == "select" || word.rfind("with", 0) == 0 ? TStatementKind::Read : TStatementKind::Write;
}

} // namespace

TStreamingMark::TStreamingMark(std::string connectionName, std::function<void()> stop)
    : FName(std::move(connectionName)), FStop(std::move(stop)), FListed(true)
{
    StreamingConnections.push_back(this);
}

TStreamingMark::~TStreamingMark()
{
    Release();
}

void TStreamingMark::Release()
{
    // Release may come twice, from StopStreams and again from the destructor; the second call does
    // nothing.
    if (!FListed)
        return;
    FListed = false;
    std::erase(StreamingConnections, this);
}

void TStreamingMark::StopStreams(const std::string& connectionName)
{
    // Each stop releases its mark, which leaves the list.
    for (size_t i = StreamingConnections.size(); i-- > 0;)
        if (i < StreamingConnections.size() && StreamingConnections[i]->FName == connectionName) {
            // A stop callback may remove further marks, hence the walk from the back and the index
            // check above.
            TStreamingMark* mark = StreamingConnections[i];
            // Released before the callback runs, so a nested StopStreams cannot find this mark
            // again.
            mark->Release();
            if (mark->FStop)
                mark->FStop();
        }
}

TRowCursor::TRowCursor(TADOConnection* connection, const std::string& sql, const TParamValues& params,
                       TRowRead read)
{
    TConnectionLink link;
    link.Set(connection);
    link.Run("TRowCursor", KindOf(sql), [&](const std::string& name) {
        TStreamingMark::StopStreams(name);
        // If Run repeats the body, the earlier source is gone before a new one opens.
        FSource.reset();
        FSource = FamilyOf(name).OpenCursor(name, sql, params, read);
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

bool TRowCursor::RowReady()
{
    return FSource->RowReady();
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
