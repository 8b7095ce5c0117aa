#pragma once

namespace suitetest {

// How much heap memory the process holds now compared with when this object
// was made, the allocations of a loaded plug-in included. Under
// AddressSanitizer the sanitizer's own figure is used; elsewhere the test
// program's operator new and delete count the blocks.
class LiveAllocations {
public:
    LiveAllocations();

    // Whether the count takes in a loaded library's allocations: not on
    // Windows, where a DLL keeps its own binding of operator new.
    static bool seesLoadedLibraries();

    // More is held now than at the start.
    bool sawAllocations() const;
    // Everything allocated since the start has been released again.
    bool allReleased() const;

private:
    long long atStart_;
};

}  // namespace suitetest
