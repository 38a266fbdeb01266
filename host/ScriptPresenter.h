#pragma once
// Message boxes of a script run: recorded, answered from the script. A question
// (anything but a box with only OK) that has no scripted answer gets the
// negative answer, No or Cancel, and is noted so that the step fails.

#include "platform/ui/Application.h"

#include <string>

class TScriptPresenter : public TRecordingPresenter {
public:
    int MessageBox(const std::string& text, const std::string& caption, int flags) override;

    // The last question that had no answer; the runner clears it.
    std::string Unanswered;
};
