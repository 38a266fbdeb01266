#pragma once
// What the host process sets up for itself before anything else: no core
// dumps (one would hold the database password), and a file size limit that
// ends a write with an error (EFBIG) instead of killing the program (SIGXFSZ).

// Called first thing in main.
void GuardHostProcess();
