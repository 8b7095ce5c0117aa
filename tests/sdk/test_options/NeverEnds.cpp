/*
 * Provides a test whose run never returns, sleeping an hour at a time instead of spinning.
 */
#include <chrono>
#include <thread>

#include "interfaces/ITest.h"

namespace {

class NeverEnds : public ITest {
public:
    bool run() override {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
};

}  // namespace

ITest* ITest::create() {
    return new NeverEnds();
}
