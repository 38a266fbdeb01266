// Feeds arbitrary bytes as the budget grid's column layout file to the grid
// manager and builds the columns from it: the definitions and the columns must
// always agree, whatever the file says.

#include "controls/gunNextGridManager.h"
#include "platform/grid/NextGrid.h"
#include "platform/ui/Application.h"
#include "platform/ui/Globals.h"
#include "plugin/PlugInState.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// This program has no host that fills the plug-in's state, so it defines the three globals itself
// and they start as null.
TPlugInContext* PlugInContext = nullptr;
TPubVariables* PubVariables = nullptr;
TPlugInRecord* PlugInRecord = nullptr;

namespace {

// The environment the inputs share. The entry point keeps it in a static, because Qt allows one
// QApplication per process, and its objects live until the process ends.
struct THost {
    THost()
    {
        // Has to precede the QApplication, which picks its platform while it is constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, because QApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "fuzz_layout_file";
        static char* argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
        // The process id keeps parallel runs from overwriting each other's layout file.
        Dir = std::filesystem::temp_directory_path() / ("budget-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        Application = Create<TApplication>(nullptr);
        // Makes Dir the program's directory; the inputs are written there.
        Application->SetExeName((Dir / "budget-host").string());
        Grid = Create<TNextGrid>(nullptr);
    }
    QApplication* App;
    std::filesystem::path Dir;
    TNextGrid* Grid;
};

// The built-in definitions. The entry point expects exactly these three to remain when the file is
// not used, so a change here must change that check.
TDTFieldTypes Given()
{
    TDTFieldTypes list;
    list.push_back(NewFieldType("", "chk", 1, 2, 45, 0, 1));
    list.push_back(NewFieldType("编号", "budgid", 1, 1, 45, 0, 1));
    list.push_back(NewFieldType("金额", "budgmoney", 1, 0, 120, 0, 1));
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static THost host;
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the manager reads them. Truncating drops the tail of a longer earlier input.
    std::ofstream(host.Dir / "ngdBudget.for", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    TNextGridManager manager(Given(), "ngdBudget");
    bool used = manager.LoadColumnLayout();
    const TDTFieldTypes& definitions = manager.Definitions();
    if (!used && definitions.size() != 3)
        std::abort();
    if (used && (definitions.size() < 2 || definitions.size() > 201))
        std::abort();
    for (const auto& definition : definitions)
        if (!definition || definition->FieldType > 3 || definition->DataType > 3)
            std::abort();

    manager.BuildColumns(host.Grid);
    TNxColumns& columns = host.Grid->Columns();
    if (columns.Count() != static_cast<int>(definitions.size()))
        std::abort();
    // Column i must match definition i in position and name. A definition whose FieldType is not 1
    // still gets a column, but a hidden one.
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->Index() != i || columns[i]->Name() != definitions[static_cast<size_t>(i)]->Name ||
            columns[i]->Visible() != (definitions[static_cast<size_t>(i)]->FieldType == 1))
            std::abort();
    return 0;
}
