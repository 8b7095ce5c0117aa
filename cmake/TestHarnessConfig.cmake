# find_package(TestHarness CONFIG REQUIRED): the imported targets
# TestHarness::interfaces (the interface headers), TestHarness::itest (ITest's
# members, compiled into each plug-in), TestHarness::cases (those and the
# SDK's part of a plug-in made of cases), TestHarness::testhost,
# TestHarness::tokenize and TestHarness::analyze, and the rules
# testharness_add_plugin and testharness_add_test.
include(${CMAKE_CURRENT_LIST_DIR}/TestHarnessTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Plugin.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PluginSdk.cmake)
