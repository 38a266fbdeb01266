/*
 * Wraps a recursive mutex, which a thread may enter again while holding it, and a guard that pairs
 * Enter with Leave over a scope.
 */
#pragma once
// A re-entrant lock, and a scope guard that holds it.

#include "platform/core/Api.h"

#include <mutex>

class PLATFORM_API TCriticalSection {
public:
    void Enter() { FMutex.lock(); }
    void Leave() { FMutex.unlock(); }

private:
    std::recursive_mutex FMutex;
};

class TLockGuard {
public:
    explicit TLockGuard(TCriticalSection& section) : FSection(section) { FSection.Enter(); }
    ~TLockGuard() { FSection.Leave(); }
    // A copied guard would call Leave twice for one Enter.
    TLockGuard(const TLockGuard&) = delete;
    TLockGuard& operator=(const TLockGuard&) = delete;

private:
    TCriticalSection& FSection;
};
