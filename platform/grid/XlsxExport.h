#pragma once
// A grid written as an .xlsx workbook (GridExport.h).

#include "platform/grid/ExportRows.h"

TExportResult WriteXlsx(const TNextGrid& grid, const std::vector<TExportColumn>& columns, const std::string& path,
                        const TExportSheet& sheet, const TExportProgress& progress);
