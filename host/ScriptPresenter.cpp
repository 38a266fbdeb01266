/*
 * Leaves a box to the recording presenter when an answer is queued or it has just OK; otherwise
 * records the box itself, returns the negative answer and keeps the text for the runner to report.
 */
#include "host/ScriptPresenter.h"

int TScriptPresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                 const std::string& detail)
{
    const int type = flags & MB_TYPEMASK;
    if (!Answers.empty() || type == MB_OK)
        return TRecordingPresenter::MessageBox(text, caption, flags, detail);
    History.push_back({text, caption, flags, detail});
    Unanswered = text;
    return type == MB_YESNO ? IDNO : IDCANCEL;
}

bool TScriptPresenter::SaveFileName(const std::string& title, const std::string& filter, std::string& path)
{
    if (TRecordingPresenter::SaveFileName(title, filter, path))
        return true;
    UnansweredFile = title;
    return false;
}
