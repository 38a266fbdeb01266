#include "host/ProcessGuards.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

void GuardHostProcess()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); // also where core dumps go to a program, which the limit may not stop
    std::signal(SIGXFSZ, SIG_IGN);
}
