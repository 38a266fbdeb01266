#include "platform/grid/SpreadsheetText.h"

#include <algorithm>

namespace {

const char* const Ellipsis = "\xE2\x80\xA6"; // one UTF-16 code unit

// The bytes of the UTF-8 sequence that starts with lead; a stray byte counts alone.
size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string CsvSafeText(const std::string& text)
{
    if (!text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos)
        return "'" + text;
    return text;
}

bool FitCellText(std::string& text)
{
    if (text.size() <= CellTextLimit) // no character takes more code units than bytes
        return false;
    size_t units = 0, fitting = 0; // code units so far; bytes of the start that leaves room for "…"
    for (size_t at = 0; at < text.size();) {
        const size_t length = std::min(SequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        units += length == 4 ? 2 : 1; // beyond the basic plane: a surrogate pair
        if (units > CellTextLimit) {
            text.resize(fitting);
            text += Ellipsis;
            return true;
        }
        at += length;
        if (units <= CellTextLimit - 1)
            fitting = at;
    }
    return false;
}
