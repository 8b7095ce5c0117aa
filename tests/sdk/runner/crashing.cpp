// Prints a line and writes through a null pointer.

#include <iostream>

#include "interfaces/ITest.h"

namespace {

class Crashing : public ITest {
public:
    bool run() override {
        std::cout << "about to crash" << std::endl;
        volatile int* volatile target = nullptr;
        *target = 1;
        return true;
    }
};

}  // namespace

ITest* ITest::create() {
    return new Crashing();
}
