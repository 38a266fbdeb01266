/*
 * Converts between doubles and number text, with decimal rounding as the shared base. FormatFloat
 * rounds through RoundHalfAway before printing and TShownSum rounds each addend the same way, so a
 * sum built with MaskDecimals of a mask of up to 9 decimals adds the numbers as that mask shows
 * them. The -1 for an empty mask switches TShownSum to plain doubles.
 */
#include "platform/grid/NumberFormat.h"

#include "platform/core/Variant.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

std::string FormatFloat(const std::string& mask, double value)
{
    if (mask.empty() || !std::isfinite(value))
        return FloatToStrG(value);
    size_t point = mask.find('.');
    std::string intMask = mask.substr(0, point);
    int decimals = 0, optionalDecimals = 0;
    if (point != std::string::npos)
        for (char c : mask.substr(point + 1)) {
            if (c == '0')
                ++decimals;
            else if (c == '#')
                ++optionalDecimals;
        }
    bool thousands = intMask.find(',') != std::string::npos;
    int minIntDigits = 0;
    for (char c : intMask)
        if (c == '0')
            ++minIntDigits;

    int places = decimals + optionalDecimals;
    // Rounded ahead of snprintf, which would work from the binary value and print 1.005 as 1.00.
    // The sign stays off until the end.
    const double magnitude = RoundHalfAway(std::fabs(value), places);
    int length = std::snprintf(nullptr, 0, "%.*f", places, magnitude);
    std::string digits(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(digits.data(), digits.size(), "%.*f", places, magnitude);
    digits.pop_back();
    std::string intPart = digits.substr(0, digits.find('.'));
    std::string fracPart = digits.size() > intPart.size() ? digits.substr(intPart.size() + 1) : "";
    // Optional places lose their trailing zeros: 1.5 under "0.0##" is printed as 1.500 and ends as
    // 1.5.
    while (static_cast<int>(fracPart.size()) > decimals && fracPart.back() == '0')
        fracPart.pop_back();
    if (intPart == "0" && minIntDigits == 0)
        intPart.clear();
    while (static_cast<int>(intPart.size()) < minIntDigits)
        intPart.insert(intPart.begin(), '0');
    if (thousands && intPart.size() > 3) {
        // Grouped into a new string: inserting into intPart moves its own tail.
        std::string grouped;
        grouped.reserve(intPart.size() + intPart.size() / 3);
        // The first group takes 1 to 3 digits so that the rest divides into threes: 4 digits give
        // 1 (1,234), 6 give 3 (123,456).
        const size_t lead = (intPart.size() - 1) % 3 + 1;
        grouped.append(intPart, 0, lead);
        for (size_t i = lead; i < intPart.size(); i += 3)
            grouped.append(",").append(intPart, i, 3);
        intPart = std::move(grouped);
    }

    // Judged on the rounded digits, so -0.004 under "0.00" shows 0.00 without a minus sign.
    bool zero = intPart.find_first_not_of("0,") == std::string::npos &&
                fracPart.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !zero) ? "-" : "";
    text += intPart;
    if (!fracPart.empty())
        text += "." + fracPart;
    return text;
}

bool ParseNumber(std::string_view text, double& value)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Keeps out leading blanks and the words inf and nan, which from_chars would read; "-inf" gets
    // past here and fails the isfinite test below.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-' ||
                          text.front() == '.'))
        return false;
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The number must use up the whole text, so "12a" fails; value is left untouched on failure.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

int MaskDecimals(const std::string& mask)
{
    if (mask.empty())
        return -1;
    const size_t point = mask.find('.');
    int places = 0;
    for (size_t i = point == std::string::npos ? mask.size() : point + 1; i < mask.size(); ++i)
        places += mask[i] == '0' || mask[i] == '#' ? 1 : 0;
    return places;
}

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return value;
    // The shortest decimal text that reads back as value, rounded digit by digit.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (written.ec != std::errc())
        return value;
    std::string digits(buffer, written.ptr);
    const size_t point = digits.find('.');
    // No digits beyond the wanted ones means nothing to round, and past this test the deciding
    // digit read next exists.
    if (point == std::string::npos || digits.size() - point - 1 <= static_cast<size_t>(decimals))
        return value;
    const bool up = digits[point + 1 + static_cast<size_t>(decimals)] >= '5';
    digits.resize(point + 1 + static_cast<size_t>(decimals));
    if (up) {
        // Carries from right to left: 9.995 to 2 decimals is cut to 9.99, becomes 0.00 and gets a
        // 1 in front, 10.00.
        size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.')
                continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0)
                digits.insert(digits.begin(), '1');
        }
    }
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return value < 0 ? -rounded : rounded;
}

TShownSum::TShownSum(int decimals) : FDecimals(decimals), FScale(std::pow(10.0, std::clamp(decimals, 0, 9))) {}

void TShownSum::Add(double value)
{
    // With 1 decimal, 0.1 and 0.2 count as 1 and 2 units and Value returns 3 / 10; llround drops
    // the error the multiplication may leave.
    if (Exact())
        FUnits += std::llround(RoundHalfAway(value, FDecimals) * FScale);
    else
        FPlain += value;
}

double TShownSum::Value() const
{
    return Exact() ? static_cast<double>(FUnits) / FScale : FPlain;
}
