#pragma once

// Paths of the built programs and plug-ins, passed in by the build as
// compile definitions so that tests run exactly what was built.
namespace testsupport::artifacts {

inline const char* const kTestPlugin = HARNESS_TEST_PLUGIN;
inline const char* const kRootlinePlugin = HARNESS_ROOTLINE_PLUGIN;
inline const char* const kTesthost = HARNESS_TESTHOST;
inline const char* const kPilotrun = HARNESS_PILOTRUN;

}  // namespace testsupport::artifacts
