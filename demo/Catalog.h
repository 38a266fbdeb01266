#pragma once
// Fixed reference data of the demo database: the code tables and the kinds of
// departments and budget items the generator draws from.

#include <vector>

struct CodeName {
    const char* Code;
    const char* Name;
};

// One code table: its name, its code and name columns and its rows.
struct CodeTable {
    const char* Table;
    const char* CodeColumn;
    const char* NameColumn;
    std::vector<CodeName> Rows;
};

// Funding nature, subject, item, budget source, expenditure type, payment
// method, economic class and office, in that order.
const std::vector<CodeTable>& DemoCodeTables();

// A kind of department under a region, with what its units spend on.
struct DepartmentKind {
    const char* Name;                   // e.g. "教育局"
    const char* Office;                 // burid of the office in charge
    int Weight;                         // share of sub-units relative to the others
    std::vector<const char*> Subjects;  // bid codes
    std::vector<const char*> SubUnits;  // first sub-unit names, in order
    const char* MoreSubUnits;           // name pattern for further sub-units, %1 = ordinal
};
const std::vector<DepartmentKind>& DemoDepartmentKinds();

// A budget item with its expenditure type and economic classes.
struct ItemKind {
    const char* Iid;
    const char* Ipid;
    const char* Subject;                       // preferred bid when the department has it, or nullptr
    std::vector<const char*> EconomicClasses;  // ekid codes
};
const std::vector<ItemKind>& DemoItemKinds();

// Region names (the first unit level) and the prefix their units' names carry.
struct RegionName {
    const char* Name;
    const char* Prefix;
};
const std::vector<RegionName>& DemoRegionNames();
