#include "plugin/HostContext.h"
