#pragma once
// The program's own icon (the package's), at every size built into the host.

#include <QIcon>

QIcon ProgramIcon();
