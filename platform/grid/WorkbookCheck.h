#pragma once
// Reading a written .xlsx file back. The library that writes it stages its
// parts in temporary files whose write errors it does not report, so a full
// disk or a file size limit can leave a workbook whose parts end early.

#include "platform/core/Api.h"

#include <string>

// True when every part of the zip file at path inflates to its recorded size
// and checksum, and every XML part ends with its root element's end tag; else
// false with the reason in error.
PLATFORM_API bool WorkbookWhole(const std::string& path, std::string& error);
