#pragma once
// A form's place, size and maximised state, kept in a user's settings under a
// section (keys Left, Top, Width, Height, Maximized).

#include "platform/core/Api.h"
#include "platform/ui/Types.h"

#include <string>

class TCustomForm;
class TUserSettings;

// Stores the form's restored bounds and whether it is maximised.
PLATFORM_API void SaveFormPlacement(const TCustomForm& form, TUserSettings& settings, const std::string& section);

// Gives the form the stored bounds, moved and shrunk as needed to lie inside
// area, and the stored state. False, the form untouched, when the section holds
// no complete placement.
PLATFORM_API bool RestoreFormPlacement(TCustomForm& form, const TUserSettings& settings, const std::string& section,
                                       const TRect& area);
