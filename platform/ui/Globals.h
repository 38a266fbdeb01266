#pragma once
// The application and screen objects of one binary. Every program and every
// plug-in that includes this header gets its own pair of pointers; the platform
// library itself never reads them (it is handed what it needs).

#include "platform/core/Api.h"

class TApplication;
class TScreen;

BINARY_LOCAL inline TApplication* Application = nullptr;
BINARY_LOCAL inline TScreen* Screen = nullptr;
