#pragma once
// The base exception of the model, carrying a UTF-8 message, and message formatting.

#include "platform/core/Api.h"
#include "platform/core/Object.h"

#include <exception>
#include <string>
#include <vector>

class PLATFORM_API Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }
    // Name of the concrete exception class, for display.
    virtual const char* ClassName() const { return "Exception"; }

private:
    std::string FMessage;
};

// Declares an exception class derived from Base carrying only a message.
#define DECLARE_EXCEPTION(Name, Base)                              \
    class Name : public Base {                                     \
    public:                                                        \
        using Base::Base;                                          \
        const char* ClassName() const override { return #Name; }  \
    }

DECLARE_EXCEPTION(EListError, Exception);      // list and string list index errors
DECLARE_EXCEPTION(EFilerError, Exception);     // duplicate class names among others
DECLARE_EXCEPTION(EConvertError, Exception);   // value conversion failures

// Message of EFilerError for a second class of a registered name; %s is the name.
PLATFORM_API extern const char* const SDuplicateClass;

// One argument of Format: text or a whole number.
class PLATFORM_API TFormatArg {
public:
    TFormatArg(const std::string& text) : FText(text), FIsText(true) {}
    TFormatArg(const char* text) : FText(text ? text : ""), FIsText(true) {}
    TFormatArg(long long number) : FNumber(number) {}
    TFormatArg(int number) : FNumber(number) {}
    std::string Text() const;
    bool IsText() const { return FIsText; }
    long long Number() const { return FNumber; }

private:
    std::string FText;
    long long FNumber = 0;
    bool FIsText = false;
};

// "ClassName: message" of an Exception, what() of any other std::exception,
// "unknown error" otherwise; for logs. An empty error gives "".
PLATFORM_API std::string DescribeException(std::exception_ptr error);

// Fills %s, %S and %d in order from the arguments; %% is a percent sign.
// A missing or mistyped argument throws EConvertError.
PLATFORM_API std::string Format(const std::string& pattern, const std::vector<TFormatArg>& args);
