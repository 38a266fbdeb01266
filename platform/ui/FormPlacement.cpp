/*
 * Stores a form's normal bounds and maximised state in the user settings, and puts them back
 * fitted into a given area.
 */
#include "platform/ui/FormPlacement.h"

#include "platform/core/UserSettings.h"
#include "platform/ui/Form.h"

#include <algorithm>

void SaveFormPlacement(const TCustomForm& form, TUserSettings& settings, const std::string& section)
{
    const TRect bounds = form.RestoredBounds();
    settings.WriteInteger(section, "Left", bounds.Left);
    settings.WriteInteger(section, "Top", bounds.Top);
    settings.WriteInteger(section, "Width", bounds.Width());
    settings.WriteInteger(section, "Height", bounds.Height());
    // A minimised form is stored as 0 and so comes back normal.
    settings.WriteInteger(section, "Maximized", form.WindowState() == wsMaximized ? 1 : 0);
}

bool RestoreFormPlacement(TCustomForm& form, const TUserSettings& settings, const std::string& section,
                          const TRect& area)
{
    const auto left = settings.ReadInteger(section, "Left");
    const auto top = settings.ReadInteger(section, "Top");
    const auto width = settings.ReadInteger(section, "Width");
    const auto height = settings.ReadInteger(section, "Height");
    const auto maximized = settings.ReadInteger(section, "Maximized");
    // One missing value or an empty size leaves the form untouched.
    if (!left || !top || !width || !height || !maximized || *width <= 0 || *height <= 0)
        return false;
    const int w = area.Width() > 0 ? std::min(*width, area.Width()) : *width;
    const int h = area.Height() > 0 ? std::min(*height, area.Height()) : *height;
    // With an area from 0 to 1920, a saved left of 1800 and width of 400 give 1520. As w is at
    // most the area's width, the upper limit cannot fall below the lower.
    const int x = area.Width() > 0 ? std::clamp(*left, area.Left, area.Right - w) : *left;
    const int y = area.Height() > 0 ? std::clamp(*top, area.Top, area.Bottom - h) : *top;
    // Bounds before state: a normal form then remembers them when it is maximised.
    form.SetBounds(x, y, w, h);
    form.SetWindowState(*maximized ? wsMaximized : wsNormal);
    return true;
}
