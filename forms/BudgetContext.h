#pragma once
// The host values the budget window reads, through the module's public variables.

#include <string>

// Text of a host string parameter; a missing one reads as empty.
std::string SysText(const char* text);

// Whether the host has a current unit record.
bool HasCurrentUnit();
// Current unit item 0; empty without a unit record.
std::string CurrentUnitCode();
// Current unit item 4.
std::string CurrentDeptClass();
// Current user item 7.
std::string CurrentUserOffice();
int FiscalYear();

// OfficeMode "0": the office columns come from the budget view.
bool OfficeModeOn();
// Office mode with OwnOfficeRule 1: only the rows of the user's office.
bool OwnOfficeRuleApplies();

// Characters of UTF-8 text.
int Utf8Length(const std::string& text);
// The code without its last three characters (empty for three or fewer).
std::string ParentPrefix(const std::string& code);
// The first count characters of the code (all of it when shorter).
std::string LeadingChars(const std::string& code, int count);
