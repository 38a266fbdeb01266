/*
 * Stands in for a person at the dialogs: each method writes a line to the error stream and returns
 * at once, so no call waits for input. The cancelled dialogs leave their output parameters as they
 * were.
 */
#include "host/ConsolePresenter.h"

#include "platform/ui/PrintTarget.h"

#include <iostream>

int TConsolePresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                  const std::string& detail)
{
    std::cerr << "[" << caption << "] " << text << "\n";
    if (!detail.empty())
        std::cerr << detail << "\n";
    // The mask removes the icon and default-button flags, so MB_YESNO combined with an icon is
    // still recognised. A box of any other type gets IDOK.
    return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

void TConsolePresenter::ShowException(const std::string& message)
{
    std::cerr << "error: " << message << "\n";
}

bool TConsolePresenter::Login(std::string&, std::string&)
{
    std::cerr << "error: a login prompt was cancelled (no terminal dialogs)\n";
    return false;
}

bool TConsolePresenter::SaveFileName(const std::string& title, const std::string&, std::string&)
{
    std::cerr << "error: the save dialog \"" << title << "\" was cancelled (no terminal dialogs)\n";
    return false;
}

std::unique_ptr<TPrintTarget> TConsolePresenter::ChoosePrintTarget(const std::string& title, const std::string&)
{
    std::cerr << "error: the print dialog \"" << title << "\" was cancelled (no terminal dialogs)\n";
    return nullptr;
}
