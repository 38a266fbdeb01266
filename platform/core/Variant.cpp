/*
 * Converts between the kinds of value a Variant can hold. Each As... method switches on GetKind
 * and either reads the stored alternative directly or converts it, with text going through
 * ParseDouble when no simpler reading fits. Empty converts to false or zero, while null and dates
 * are refused with EConvertError by the numeric and boolean conversions. ToString refuses nothing
 * and uses FloatToStrG for doubles.
 */
#include "platform/core/Variant.h"

#include "platform/core/Exception.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

Variant Variant::Null()
{
    Variant v;
    v.FValue = NullTag{};
    return v;
}

// The cast holds because Kind lists its values in the same order as the alternatives of FValue; a
// kind added to one must go at the same place in the other.
Variant::Kind Variant::GetKind() const
{
    return static_cast<Kind>(FValue.index());
}

std::string FloatToStrG(double value, int digits)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string text(buf, ec == std::errc() ? end : buf);
    // Infinity and NaN have returned already, so an 'e' here can be nothing but the exponent mark:
    // 1e20 gives "1e+20", then "1E+20".
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    if (text == "-0")
        text = "0";
    return text;
}

namespace {
double ParseDouble(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod stops at the first character it cannot use, so the whole text counts as a number only
    // when it stopped at the terminator: "12 kg" is refused, as is "".
    if (text.empty() || end == begin || *end != '\0')
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

std::string TwoDigits(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
} // namespace

bool Variant::AsBoolean() const
{
    switch (GetKind()) {
    case Kind::Boolean: return std::get<bool>(FValue);
    case Kind::Integer: return std::get<int64_t>(FValue) != 0;
    case Kind::Double: return std::get<double>(FValue) != 0.0;
    case Kind::Text: {
        const std::string& t = std::get<std::string>(FValue);
        if (t == "True" || t == "true" || t == "TRUE") return true;
        if (t == "False" || t == "false" || t == "FALSE") return false;
        return ParseDouble(t) != 0.0;
    }
    case Kind::Empty: return false;
    default: throw EConvertError("Could not convert variant to Boolean");
    }
}

int64_t Variant::AsInteger() const
{
    switch (GetKind()) {
    // True is -1 as a number, here and in AsDouble, not 1.
    case Kind::Boolean: return std::get<bool>(FValue) ? -1 : 0;
    case Kind::Integer: return std::get<int64_t>(FValue);
    case Kind::Double: return std::llround(std::get<double>(FValue));
    case Kind::Text: {
        const std::string& t = std::get<std::string>(FValue);
        int64_t value = 0;
        // Whole numbers are read without passing through double, which would lose digits above
        // 2^53. "2.5" stops at the point, falls through to ParseDouble and rounds half away from
        // zero to 3.
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
        if (ec == std::errc() && ptr == t.data() + t.size())
            return value;
        return std::llround(ParseDouble(t));
    }
    case Kind::Empty: return 0;
    default: throw EConvertError("Could not convert variant to Integer");
    }
}

double Variant::AsDouble() const
{
    switch (GetKind()) {
    case Kind::Boolean: return std::get<bool>(FValue) ? -1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<int64_t>(FValue));
    case Kind::Double: return std::get<double>(FValue);
    case Kind::Text: return ParseDouble(std::get<std::string>(FValue));
    case Kind::Empty: return 0.0;
    default: throw EConvertError("Could not convert variant to Double");
    }
}

const TDateTimeValue& Variant::AsDateTime() const
{
    if (GetKind() != Kind::DateTime)
        throw EConvertError("Could not convert variant to a date");
    return std::get<TDateTimeValue>(FValue);
}

std::string Variant::ToString() const
{
    switch (GetKind()) {
    case Kind::Empty:
    case Kind::Null: return {};
    case Kind::Boolean: return std::get<bool>(FValue) ? "True" : "False";
    case Kind::Integer: return std::to_string(std::get<int64_t>(FValue));
    case Kind::Double: return FloatToStrG(std::get<double>(FValue));
    case Kind::Text: return std::get<std::string>(FValue);
    case Kind::DateTime: {
        const TDateTimeValue& d = std::get<TDateTimeValue>(FValue);
        std::string text = std::to_string(d.Year) + "-" + TwoDigits(d.Month) + "-" + TwoDigits(d.Day);
        // A time of exactly midnight prints as the date alone, even with HasTime set; milliseconds
        // are never shown.
        if (d.HasTime && (d.Hour || d.Minute || d.Second))
            text += " " + TwoDigits(d.Hour) + ":" + TwoDigits(d.Minute) + ":" + TwoDigits(d.Second);
        return text;
    }
    }
    return {};
}
