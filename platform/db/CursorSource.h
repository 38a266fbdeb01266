#pragma once
// The backends of TRowCursor. Internal to the platform library.

#include "platform/db/DataSet.h"
#include "platform/db/Placeholders.h"
#include "platform/db/RowCursor.h"
#include "platform/db/Statement.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCursorSource {
public:
    virtual ~TCursorSource() = default;
    int FieldCount() const { return static_cast<int>(FNames.size()); }
    const std::string& FieldName(int field) const { return FNames[static_cast<size_t>(field)]; }

    virtual bool Next() = 0;
    // Whether Next can return without waiting for the server. This base form: true.
    virtual bool RowReady() { return true; }
    virtual bool IsNull(int field) const = 0;
    virtual std::string_view Text(int field) = 0;
    virtual bool Number(int field, double& value) const = 0;

protected:
    // The field's text made from its typed value, kept in the field's scratch
    // text in place: a view handed out for the row stays valid when the field
    // is read again.
    std::string_view Scratch(int field, std::string_view text)
    {
        std::string& scratch = FScratch[static_cast<size_t>(field)];
        scratch.assign(text);
        return scratch;
    }

    std::vector<std::string> FNames;
    std::vector<std::string> FScratch; // per field: texts made from typed values
};

// Null when the handle is no SQLite connection.
std::unique_ptr<TCursorSource> OpenSqliteCursor(const void* handle, const std::string& sql,
                                                const TParamValues& params);
// Null when the handle is no PostgreSQL connection or the connection is busy
// with a result Qt has not read to its end.
std::unique_ptr<TCursorSource> OpenPgCursor(const void* handle, const std::string& connectionName, const std::string& sql,
                                            const TParamValues& params, TRowRead read);
std::unique_ptr<TCursorSource> OpenQtCursor(const std::string& connectionName, const std::string& sql,
                                            const TParamValues& params);

// Marks a Qt connection of the calling thread as streaming rows for its
// lifetime. Another statement on that connection first stops the stream
// through stop, which must leave the connection free for it.
class TStreamingMark {
public:
    TStreamingMark(std::string connectionName, std::function<void()> stop);
    ~TStreamingMark();
    TStreamingMark(const TStreamingMark&) = delete;
    TStreamingMark& operator=(const TStreamingMark&) = delete;
    // The stream has ended: no statement needs to stop it any more.
    void Release();
    // Stops every stream on that Qt connection of the calling thread.
    static void StopStreams(const std::string& connectionName);

private:
    std::string FName;
    std::function<void()> FStop;
    bool FListed = false;
};
