#pragma once
// Prefix matches on unit codes: the code's own characters only, so that a '%'
// or '_' inside a code never widens a match to other units.

#include <string>

class TAdoConn;

// "column LIKE :param", with the escape clause the dialect needs.
std::string PrefixLikeCondition(TAdoConn* connection, const std::string& column, const std::string& param);
// The bound value of that condition: the prefix with its wildcards escaped, then "%".
std::string PrefixLikePattern(TAdoConn* connection, const std::string& prefix);
