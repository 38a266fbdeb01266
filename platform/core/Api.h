#pragma once

// Symbols of the platform library are visible to every program and library that links it.
#define PLATFORM_API __attribute__((visibility("default")))

// A symbol private to the binary that defines it (each binary gets its own copy).
#define BINARY_LOCAL __attribute__((visibility("hidden")))
