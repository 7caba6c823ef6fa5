#pragma once
// Counting the allocations that a piece of code makes through operator new, for tests of paths
// that must allocate nothing. Under the address sanitizer (which brings its own operator new) the
// counter is not there: Available() is false and such tests skip.
namespace TestSupport {

class AllocationCount {
public:
    AllocationCount();   // starts counting from 0
    ~AllocationCount();  // stops
    long Count() const;
    static bool Available();
};

}  // namespace TestSupport
