/*
 * Turns caught errors into log text and fills message patterns in one pass, taking the arguments
 * strictly from left to right.
 */
#include "platform/core/Exception.h"

const char* const SDuplicateClass = "A class named %s already exists";

std::string TFormatArg::Text() const
{
    return FIsText ? FText : std::to_string(FNumber);
}

std::string DescribeException(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        // Rethrowing gives access to the object behind the pointer. Exception is caught before its
        // base std::exception, or the class name would be lost.
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string Format(const std::string& pattern, const std::vector<TFormatArg>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A percent sign at the very end of the pattern is copied as it stands.
        if (c != '%' || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        char spec = pattern[++i];
        if (spec == '%') {
            out += '%';
            continue;
        }
        // Too few arguments throw, while surplus ones are ignored. "%s: %d" with "row" and 7 gives
        // "row: 7".
        if (next >= args.size())
            throw EConvertError("Format '" + pattern + "' has too few arguments");
        const TFormatArg& arg = args[next++];
        switch (spec) {
        case 's':
        case 'S':
            out += arg.Text();
            break;
        case 'd':
            // Text is refused here, whereas %s also accepts a number.
            if (arg.IsText())
                throw EConvertError("Format '" + pattern + "': %d needs a number");
            out += std::to_string(arg.Number());
            break;
        default:
            throw EConvertError("Format '" + pattern + "': unknown conversion %" + spec);
        }
    }
    return out;
}
