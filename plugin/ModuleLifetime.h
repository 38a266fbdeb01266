#pragma once
// Start-up and shut-down of the module, run by each library's main file when
// the library is loaded and unloaded.

// The module's own application and screen objects, the unit initialisations
// (class registry, window manager, then registerWindows when given), and the
// library notification handler, called with process attach.
void StartModule(void (*registerWindows)());

// Process detach through the handler, the unit finalisations in reverse
// order, and the module's own application and screen objects freed.
void StopModule();
