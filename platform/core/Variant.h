#pragma once
// A small value type: empty, null, boolean, integer, double, text, date and time.

#include "platform/core/Api.h"

#include <cstdint>
#include <string>
#include <variant>

struct PLATFORM_API TDateTimeValue {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    bool HasTime = false;
    bool operator==(const TDateTimeValue&) const = default;
};

class PLATFORM_API Variant {
public:
    enum class Kind { Empty, Null, Boolean, Integer, Double, Text, DateTime };

    Variant() = default;
    Variant(bool value) : FValue(value) {}
    Variant(int value) : FValue(static_cast<int64_t>(value)) {}
    Variant(int64_t value) : FValue(value) {}
    Variant(double value) : FValue(value) {}
    Variant(const char* value) : FValue(std::string(value)) {}
    Variant(std::string value) : FValue(std::move(value)) {}
    Variant(TDateTimeValue value) : FValue(value) {}
    static Variant Null();

    Kind GetKind() const;
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsEmpty() const { return GetKind() == Kind::Empty; }

    bool AsBoolean() const;
    int64_t AsInteger() const;   // EConvertError for text that is no number
    double AsDouble() const;     // EConvertError for text that is no number
    const TDateTimeValue& AsDateTime() const;
    // The standard text form: empty and null give "", booleans "True"/"False",
    // integers and doubles as plain decimals (up to 15 significant digits),
    // dates as yyyy-mm-dd and with a time as yyyy-mm-dd hh:nn:ss.
    std::string ToString() const;

    bool operator==(const Variant& other) const { return FValue == other.FValue; }

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    std::variant<std::monostate, NullTag, bool, int64_t, double, std::string, TDateTimeValue> FValue;
};

// Text of a double in general format with up to `digits` significant digits.
PLATFORM_API std::string FloatToStrG(double value, int digits = 15);
