/*
 * Runs statements on the manager's "Def" connection and turns their exceptions into a logged error
 * and a false result. The connection is fetched inside each try, so a missing manager is reported
 * the same way instead of reaching the caller; DefConnection called directly does throw.
 */
#include "data/untDefSql.h"

#include "data/untDbManager.h"
#include "data/untSqlFunctions.h"
#include "plugin/PlugInState.h"

#include "platform/db/StatementLog.h"

const char* const SNoDbManager = "宿主程序没有提供数据库管理器！";

TAdoConn* DefConnection()
{
    if (!PubVariables || !PubVariables->DbManager)
        throw TExceptDbManager(SNoDbManager);
    return PubVariables->DbManager->GetConnection("Def");
}

bool ExecDefSql(const std::string& sql, const TParamValues& params)
{
    try {
        ExecSql(DefConnection(), sql, params);
        return true;
    } catch (...) {
        LogStatementError("ExecDefSql", sql, params, std::current_exception());
        return false;
    }
}

bool OpenDefSql(const std::string& sql, const TParamValues& params, IPtr<IARQuery>& query)
{
    try {
        IPtr<IARQuery> opened;
        // Opened into a local reference first: if OpenSql throws, the caller's query keeps what it
        // held.
        OpenSql(DefConnection(), sql, params, opened);
        query = opened;
        return true;
    } catch (...) {
        LogStatementError("OpenDefSql", sql, params, std::current_exception());
        return false;
    }
}

bool OpenDefSql(const std::string& sql, const TParamValues& params, std::unique_ptr<TRowCursor>& cursor)
{
    std::string error;
    return OpenDefSql(sql, params, cursor, error);
}

bool OpenDefSql(const std::string& sql, const TParamValues& params, std::unique_ptr<TRowCursor>& cursor,
                std::string& error)
{
    try {
        // The cursor is replaced only once the new one is constructed; a failure leaves the old
        // one in place, and success leaves error untouched.
        cursor = std::make_unique<TRowCursor>(DefConnection(), sql, params);
        return true;
    } catch (const std::exception& e) {
        LogStatementError("OpenDefSql", sql, params, std::current_exception());
        error = e.what();
        return false;
    } catch (...) {
        LogStatementError("OpenDefSql", sql, params, std::current_exception());
        error = "unknown error";
        return false;
    }
}
