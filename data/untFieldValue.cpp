/*
 * Writes the record item's value as text, replacing whatever result held before.
 */
#include "data/untFieldValue.h"

void FieldValueToStr(const TFieldItem& item, std::string& result)
{
    result = item.Value.IsNull() ? std::string() : item.Value.ToString();
}
