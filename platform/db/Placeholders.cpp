/*
 * Copies a statement from left to right, putting a marker in place of each :name and recording the
 * name. Each round of the loop takes one piece (a quoted text, a comment, a cast, a placeholder or
 * a single character) and moves i past it, so a colon inside quotes or comments is not examined.
 */
#include "platform/db/Placeholders.h"

namespace {
bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}
} // namespace

TPositionalText ToPositional(const std::string& sql, TMarkers markers)
{
    TPositionalText result;
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside stays inside.
            size_t end = i + 1;
            while (end < n) {
                if (sql[end] == c) {
                    if (end + 1 < n && sql[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Past the closing quote; an unclosed text runs to the end of the statement.
            end = end < n ? end + 1 : n;
            result.Text.append(sql, i, end - i);
            i = end;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            size_t end = sql.find('\n', i);
            end = end == std::string::npos ? n : end;
            result.Text.append(sql, i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            size_t end = sql.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            result.Text.append(sql, i, end - i);
            i = end;
        } else if (c == ':' && i + 1 < n && sql[i + 1] == ':') {
            // Taken as a pair, or the second colon of x::int would start a placeholder named int.
            result.Text += "::";
            i += 2;
        } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1])) {
            size_t end = i + 1;
            while (end < n && IsNameChar(sql[end]))
                ++end;
            result.Names.push_back(sql.substr(i + 1, end - i - 1));
            // The number is the position in Names, so ":a, :b, :a" gives "$1, $2, $3" with the
            // names a, b, a.
            if (markers == TMarkers::Numbered)
                result.Text += "$" + std::to_string(result.Names.size());
            else
                result.Text += '?';
            i = end;
        } else {
            result.Text += c;
            ++i;
        }
    }
    return result;
}
