/*
 * Turns a failed statement into one log line from the caller's name, the described exception, the
 * SQL and the parameter values. StatementErrorLine puts the parts together with the helpers above
 * it and can be used alone. LogStatementError calls it only when error logging is on, so the text
 * is not built for nothing.
 */
#include "platform/db/StatementLog.h"

#include "platform/core/Log.h"

namespace {

// Doubles each single quote so the value reads as an SQL literal: O'Brien becomes 'O''Brien'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string ValueText(const Variant& value)
{
    switch (value.GetKind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null:
        return "NULL";
    case Variant::Kind::Text:
    case Variant::Kind::DateTime:
        return Quoted(value.ToString());
    default:
        return value.ToString();
    }
}

// Rethrows the pointer to reach the typed exception, so error must not be null; StatementErrorLine
// checks that first. Another exception type gives an empty text.
std::string DriverCodes(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EDatabaseError& e) {
        std::string codes;
        auto add = [&codes](const std::string& part) { codes += (codes.empty() ? "" : ", ") + part; };
        if (!e.NativeCode().empty())
            add("code " + e.NativeCode());
        if (!e.SqlState().empty())
            add("SQLSTATE " + e.SqlState());
        if (e.ConnectionLost())
            add("connection lost");
        return codes.empty() ? codes : " [" + codes + "]";
    } catch (...) {
        return {};
    }
}

} // namespace

std::string StatementErrorLine(const std::string& who, const std::string& sql, const TParamValues& params,
                               std::exception_ptr error)
{
    // A statement list's text ends with a line break.
    const size_t end = sql.find_last_not_of("\r\n");
    // For "select 1\r\n" end is 7 and 8 characters are kept; a text of line breaks only gives npos
    // and adds nothing.
    std::string line = who + ": " + DescribeException(error) + (error ? DriverCodes(error) : "") +
                       " | SQL: " + sql.substr(0, end == std::string::npos ? 0 : end + 1);
    if (!params.empty()) {
        line += " | values:";
        for (size_t i = 0; i < params.size(); ++i)
            line += (i ? ", :" : " :") + params[i].Name + "=" + ValueText(params[i].Value);
    }
    return line;
}

void LogStatementError(const std::string& who, const std::string& sql, const TParamValues& params,
                       std::exception_ptr error)
{
    if (LogEnabled(TLogLevel::Error))
        Log(TLogLevel::Error, StatementErrorLine(who, sql, params, error));
}
