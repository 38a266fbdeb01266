// The store asks once per connection whether the audit table and its reason
// column are there, also where the database answers a missing column with
// an error of its own.
#include "tests/data/DbTestSupport.h"

#include "data/untAdoConn.h"
#include "forms/BudgetStore.h"

namespace {

class AuditProbe : public TDbTest {};

TEST_P(AuditProbe, AMissingReasonColumnIsAskedForOncePerConnection)
{
    TBudgetStore store({"06", "user", "machine"});
    int probes = 0;
    TBudgetStore::SetStatementHook([&] { ++probes; });
    for (const bool withReason : {false, true}) {
        SCOPED_TRACE(withReason ? "with reason" : "without reason");
        TAdoConn connection(nullptr);
        connection.SetConnectionString(ConnectionString);
        // A table of this session only, so that parallel tests do not see it.
        Exec(connection, std::string("create temporary table BusiBudgetLog (budgid integer") +
                             (withReason ? ", reason varchar(200))" : ")"));
        probes = 0;
        for (int read = 0; read < 3; ++read) {
            EXPECT_TRUE(store.HasLog(&connection));
            EXPECT_EQ(store.HasReason(&connection), withReason);
        }
        EXPECT_EQ(probes, 2); // the table, then its column
        store.ForgetConnection(&connection); // the next one may take its address
    }
    TBudgetStore::SetStatementHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, AuditProbe, DB_BACKENDS);

} // namespace
