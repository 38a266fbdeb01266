#pragma once
// Message boxes and errors written to the error stream, for unattended runs:
// every question gets its default answer (OK, or Yes), login prompts and save
// and print dialogs are cancelled.

#include "platform/ui/Application.h"

class TConsolePresenter : public IPresenter {
public:
    using IPresenter::MessageBox;
    int MessageBox(const std::string& text, const std::string& caption, int flags,
                   const std::string& detail) override;
    void ShowException(const std::string& message) override;
    bool Login(std::string& userName, std::string& password) override;
    bool SaveFileName(const std::string& title, const std::string& filter, std::string& path) override;
    std::unique_ptr<TPrintTarget> ChoosePrintTarget(const std::string& title, const std::string& fileName) override;
};
