/*
 * Checks the column definitions of a layout file against a rule and words the first breach it
 * finds as a clause that the caller puts after its own text. The checks run in a fixed order: each
 * definition by itself, then the presence of the tick column, then the two ends, then the kept
 * columns.
 */
#include "controls/LayoutFileRule.h"

#include "controls/gunNextGridManager.h"
#include "platform/core/StringList.h"

#include <algorithm>

namespace {

bool Names(const TDTFieldTypes& definitions, const std::string& name)
{
    return std::any_of(definitions.begin(), definitions.end(),
                       [&](const auto& d) { return SameTextAscii(d->Name, name); });
}

bool Names(const std::vector<std::string>& columns, const std::string& name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const auto& c) { return SameTextAscii(c, name); });
}

} // namespace

std::string LayoutFileFault(const std::vector<std::string>& layoutColumns, const TDTFieldTypes& file,
                            const TLayoutFileRule& rule)
{
    for (const auto& definition : file) {
        if (!Names(layoutColumns, definition->Name))
            return "it names the column \"" + definition->Name + "\", which the layout does not have";
        const bool tick = SameTextAscii(definition->Name, rule.TickColumn);
        if (tick && definition->DataType != dtCheckBox)
            return "its column \"" + definition->Name + "\" is not a check box";
        // With a tick column "Sel", a check box named "Done" fails here even when "Sel" is present
        // as well.
        if (!tick && definition->DataType == dtCheckBox)
            return "its column \"" + definition->Name + "\" is a check box in place of \"" + rule.TickColumn + "\"";
    }
    if (!Names(file, rule.TickColumn))
        return "it leaves out the check-box column \"" + rule.TickColumn + "\"";
    // The tick column was found above, so file holds at least one definition and front() and
    // back() are valid.
    if (!SameTextAscii(file.front()->Name, rule.TickColumn))
        return "its first column is not \"" + rule.TickColumn + "\"";
    if (!SameTextAscii(file.back()->Name, rule.LastColumn))
        return "its last column is not \"" + rule.LastColumn + "\"";
    for (const std::string& kept : rule.KeptColumns)
        if (!Names(file, kept))
            return "it leaves out the column \"" + kept + "\"";
    return {};
}
