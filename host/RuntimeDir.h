#pragma once
// Qt wants a private runtime folder (XDG_RUNTIME_DIR) and complains without
// one, as under a service or in a container.

#include <string>

// When XDG_RUNTIME_DIR is not set: makes a new folder of mode 0700 in the
// temporary folder, names it in XDG_RUNTIME_DIR and removes it again when
// destroyed. Otherwise does nothing.
class TPrivateRuntimeDir {
public:
    TPrivateRuntimeDir();
    ~TPrivateRuntimeDir();
    TPrivateRuntimeDir(const TPrivateRuntimeDir&) = delete;
    TPrivateRuntimeDir& operator=(const TPrivateRuntimeDir&) = delete;

    const std::string& Path() const { return FPath; } // "" when none was made

private:
    std::string FPath;
};
