// The example plug-ins, built against the installed package, show their
// hosts ITest's members and the factory ITest::create, nothing else; the
// plug-in of named cases the table of its cases besides.

#include <gtest/gtest.h>

#include "tests/support/ExportTable.h"

namespace {

TEST(ExampleExportTableTest, ExportsExactlyITestAndItsFactory) {
    EXPECT_EQ(testsupport::exportTableDifference(HARNESS_EXAMPLE_PLUGIN, HARNESS_EXAMPLE_PLUGIN_EXPORTS), "");
}

TEST(ExampleExportTableTest, ThePlugInOfCasesExportsExactlyITestTheSdksFactoryAndTheCaseTable) {
    EXPECT_EQ(testsupport::exportTableDifference(HARNESS_EXAMPLE_CASES_PLUGIN, HARNESS_EXAMPLE_CASES_PLUGIN_EXPORTS),
              "");
}

}  // namespace
