#pragma once

// Paths of the built programs and plug-ins, passed in by the build as
// compile definitions so that tests run exactly what was built. A Windows
// build tested under Wine sees them through HARNESS_ARTIFACT_DRIVE.
namespace testsupport::artifacts {

inline const char* const kTestPlugin = HARNESS_ARTIFACT_DRIVE HARNESS_TEST_PLUGIN;
inline const char* const kRootlinePlugin = HARNESS_ARTIFACT_DRIVE HARNESS_ROOTLINE_PLUGIN;
inline const char* const kTesthost = HARNESS_ARTIFACT_DRIVE HARNESS_TESTHOST;
inline const char* const kPilotrun = HARNESS_ARTIFACT_DRIVE HARNESS_PILOTRUN;
inline const char* const kTokenize = HARNESS_ARTIFACT_DRIVE HARNESS_TOKENIZE;
inline const char* const kAnalyze = HARNESS_ARTIFACT_DRIVE HARNESS_ANALYZE;

}  // namespace testsupport::artifacts
