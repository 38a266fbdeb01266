#pragma once
// Message boxes of a script run: recorded, answered from the script. A question
// (anything but a box with only OK) that has no scripted answer gets the
// negative answer, No or Cancel, and is noted so that the step fails. A save
// dialog takes the next scripted file; without one it is cancelled and noted.

#include "platform/ui/Application.h"

#include <string>

class TScriptPresenter : public TRecordingPresenter {
public:
    using TRecordingPresenter::MessageBox;
    int MessageBox(const std::string& text, const std::string& caption, int flags,
                   const std::string& detail) override;
    bool SaveFileName(const std::string& title, const std::string& filter, std::string& path) override;

    // The last question that had no answer, and the title of the last dialog
    // that had no file; the runner clears them.
    std::string Unanswered;
    std::string UnansweredFile;
};
