/*
 * Turns a connection string into key/value pairs in one pass from left to right and answers
 * lookups on them. The parser appends each pair in the order written and keeps duplicates, so it
 * is the lookup that decides which one counts. A malformed element throws, and the caller then
 * gets no partial result.
 */
#include "platform/db/ConnectionString.h"

#include "platform/core/StringList.h"
#include "platform/db/DataSet.h"

TConnectionProperties TConnectionProperties::Parse(const std::string& text)
{
    TConnectionProperties result;
    size_t pos = 0;
    int element = 0;
    while (pos < text.size()) {
        ++element;
        size_t equals = text.find_first_of("=;", pos);
        // An element without '=' is accepted only when blank, so "a=1;;b=2;" parses. Blank
        // elements still count in the error text: in "a=1;;b" the bad one is element 3.
        if (equals == std::string::npos || text[equals] == ';') {
            size_t end = equals == std::string::npos ? text.size() : equals;
            if (!Trim(text.substr(pos, end - pos)).empty())
                throw EDatabaseError("Malformed connection string: element " + std::to_string(element) +
                                     " is not of the form key=value");
            pos = end + 1;
            continue;
        }
        std::string key = Trim(text.substr(pos, equals - pos));
        if (key.empty())
            throw EDatabaseError("Malformed connection string: element " + std::to_string(element) +
                                 " has no key");
        pos = equals + 1;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        std::string value;
        // A quote or brace has this meaning only as the first character of the value; in a=x"y it
        // is an ordinary character.
        if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'' || text[pos] == '{')) {
            const char quote = text[pos] == '{' ? '}' : text[pos];
            ++pos;
            for (;;) {
                if (pos >= text.size())
                    throw EDatabaseError("Malformed connection string: the value of " + key +
                                         " has no closing quote");
                if (text[pos] == quote) {
                    // A doubled closing character adds one and goes on: 'it''s' yields it's. For
                    // braces only } is doubled, and a { inside is plain text.
                    if (pos + 1 < text.size() && text[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
            size_t end = text.find(';', pos);
            if (end == std::string::npos)
                end = text.size();
            if (!Trim(text.substr(pos, end - pos)).empty())
                throw EDatabaseError("Malformed connection string: text after the quoted value of " + key);
            // When no ';' follows, end is the text's size and pos passes it by one, which the loop
            // condition takes as the end.
            pos = end + 1;
        } else {
            // Only ';' ends an unquoted value, so "a=b=c" gives key a and value b=c.
            size_t end = text.find(';', pos);
            if (end == std::string::npos)
                end = text.size();
            value = Trim(text.substr(pos, end - pos));
            pos = end + 1;
        }
        result.FItems.push_back({key, value});
    }
    return result;
}

bool TConnectionProperties::Has(const std::string& key) const
{
    for (const auto& item : FItems)
        if (SameTextAscii(item.Key, key))
            return true;
    return false;
}

std::string TConnectionProperties::Value(const std::string& key) const
{
    // Searched from the back so that a later element overrides an earlier one: "A=1;a=2" gives "2"
    // for either spelling.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (SameTextAscii(it->Key, key))
            return it->Value;
    return {};
}
