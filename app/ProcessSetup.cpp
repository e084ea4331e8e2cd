#include "ProcessSetup.h"

#include <csignal>

void SetUpProcess()
{
    // A write past a file-size limit would otherwise kill the program; ignored, it fails with EFBIG and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
}
