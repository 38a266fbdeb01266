#pragma once
// ADO connection strings: "key=value" elements separated by ';'. Keys are
// compared without regard to letter case; a value may be quoted with " or ',
// or braced as in ODBC ({...}); the closing quote or brace doubled inside
// stands for itself. Internal to the platform library.

#include "platform/core/Api.h"

#include <string>
#include <vector>

struct TConnectionProperty {
    std::string Key;   // as written, trimmed
    std::string Value; // quotes removed
};

class PLATFORM_API TConnectionProperties {
public:
    // EDatabaseError naming the element that is malformed (never its value).
    static TConnectionProperties Parse(const std::string& text);

    bool Has(const std::string& key) const;
    // The value of the last element with this key; "" when there is none.
    std::string Value(const std::string& key) const;
    const std::vector<TConnectionProperty>& Items() const { return FItems; }

private:
    std::vector<TConnectionProperty> FItems;
};
