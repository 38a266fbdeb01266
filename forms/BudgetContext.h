#pragma once
// The host values the budget window works with, read once when the window is
// created and handed to the units that build its statements.

#include <functional>
#include <string>

class TAdoConn;
class TComponent;
class TSqlDialect;

// The prefixes of the user's unit code that the window lists by.
enum class TUnitPrefix {
    OwnUnit,    // the whole code: a single-unit scope
    ParentUnit, // without its last three characters: the units of the tree
    TopNode,    // the first three characters: the tree's top node
};

class TBudgetContext {
public:
    // From the public variables and the "Def" connection: the one place the
    // window reads the host. A "Def" connection that cannot be reached is
    // not an error yet: Connection and Dialect raise that error when asked.
    static TBudgetContext Read();

    bool HasUnit = false;  // the host has a current unit record
    std::string UnitCode;  // current unit, item fiUnitCode
    std::string DeptClass; // current unit, item fiDeptClass
    std::string Office;    // current user, item fiUserOffice
    int Year = 0;          // the fiscal year
    // System parameters; a missing text reads as empty, missing numbers as 0.
    std::string AskBeforeDelete;
    std::string ReportDeleted;
    std::string HeadUnitSwitch;
    std::string OfficeMode;
    int OwnOfficeRule = 0;
    int DefaultBudgetType = 0;

    // OfficeMode "0": the office columns come from the budget view.
    bool OfficeModeOn() const { return OfficeMode == "0"; }
    // Office mode with OwnOfficeRule 1: only the rows of the user's office.
    bool OwnOfficeRuleApplies() const { return OfficeModeOn() && OwnOfficeRule == 1; }
    std::string UnitPrefix(TUnitPrefix which) const;

    // The one connection of everything that runs SQL for the window, and its
    // dialect. Without one (none could be reached, or it was forgotten) "Def"
    // is asked for again; its error propagates.
    TAdoConn* Connection() const;
    const TSqlDialect& Dialect() const;
    // Uses this connection and its dialect.
    void SetConnection(TAdoConn* connection);
    // The connection is going (the host frees it): the next use asks for "Def" again.
    void ForgetConnection(const TComponent* connection);
    // Told of the connection now in use, and of each one taken later.
    void Watch(std::function<void(TAdoConn*)> watcher);

private:
    mutable TAdoConn* FConnection = nullptr;
    mutable const TSqlDialect* FDialect = nullptr;
    std::function<void(TAdoConn*)> FWatcher;
};

// Characters of UTF-8 text.
int Utf8Length(const std::string& text);
// The code without its last three characters (empty for three or fewer).
std::string ParentPrefix(const std::string& code);
// The first count characters of the code (all of it when shorter).
std::string LeadingChars(const std::string& code, int count);
