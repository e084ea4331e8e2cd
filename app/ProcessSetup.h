// What the program sets up for its process before anything else runs. It needs no Qt, so that a test can
// start its own process the same way.
#pragma once

// Called first in main(), before the application object exists.
void SetUpProcess();
