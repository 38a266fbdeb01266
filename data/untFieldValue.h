#pragma once
// Values of host record items as text.

#include "plugin/HostContext.h"

#include <string>

// "" for a null value, otherwise the value's standard text form.
void FieldValueToStr(const TFieldItem& item, std::string& result);
