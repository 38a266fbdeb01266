#pragma once
// The toolkit's own translation of its dialogs (file and print dialogs, their
// buttons), whatever the system's locale.

#include "platform/core/Api.h"

#include <string>

// Installs the toolkit's translation for locale (e.g. "zh_CN") from the
// toolkit's translations folder; needs the application object. False when
// there is none: the dialogs stay in English, and the log says so once.
PLATFORM_API bool LoadToolkitTranslation(const std::string& locale);
