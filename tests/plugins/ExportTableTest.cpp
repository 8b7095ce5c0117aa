// Reads each built plug-in's dynamic symbol table and checks it against what
// the plug-in must export, in both directions.

#include <gtest/gtest.h>

#include "tests/support/Artifacts.h"
#include "tests/support/ExportTable.h"

namespace {

using testsupport::exportTableDifference;

TEST(ExportTableTest, TestPluginExportsExactlyItsInterfaces) {
    EXPECT_EQ(exportTableDifference(testsupport::artifacts::kTestPlugin, HARNESS_TEST_PLUGIN_EXPORTS), "");
}

// Rootline1 has no ITest::create, and nothing of the generator and logger
// interfaces but their copy assignments.
TEST(ExportTableTest, RootlinePluginExportsItsTestAndTwoCopyAssignments) {
    EXPECT_EQ(exportTableDifference(testsupport::artifacts::kRootlinePlugin, HARNESS_ROOTLINE_PLUGIN_EXPORTS), "");
}

}  // namespace
