// The example plug-in, built against the installed package, shows its hosts
// ITest's members and its factory ITest::create, nothing else.

#include <gtest/gtest.h>

#include "tests/support/ExportTable.h"

namespace {

TEST(ExampleExportTableTest, ExportsExactlyITestAndItsFactory) {
    EXPECT_EQ(testsupport::exportTableDifference(HARNESS_EXAMPLE_PLUGIN, HARNESS_EXAMPLE_PLUGIN_EXPORTS), "");
}

}  // namespace
