# What `cmake --install` puts under the prefix: the plug-ins, the programs,
# the interface headers (interfaces/CMakeLists.txt), the CMake package
# TestHarness, with which plug-ins of one's own are built and run, and the
# pages (docs/) with the example plug-in, built from there as it stands.
# Every path in the package is relative to the prefix, so an installed tree
# can be moved.
include(CMakePackageConfigHelpers)

install(TARGETS tokenizer_plugin Rootline1 Pilotrun
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS testhost tokenize analyze EXPORT TestHarnessTargets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT TestHarnessTargets NAMESPACE TestHarness:: DESTINATION ${HARNESS_INSTALL_PACKAGEDIR})
set(version_file ${CMAKE_CURRENT_BINARY_DIR}/TestHarnessConfigVersion.cmake)
# Before 1.0 each minor version may change the interfaces.
write_basic_package_version_file(${version_file} COMPATIBILITY SameMinorVersion)
install(FILES cmake/TestHarnessConfig.cmake ${version_file} cmake/Plugin.cmake cmake/PluginExports.cmake
              cmake/PluginSdk.cmake cmake/DiscoverCases.cmake
        DESTINATION ${HARNESS_INSTALL_PACKAGEDIR})

# Every page with its pictures: the pages on plug-ins and testhost link to
# those on the other installed programs and on Windows, and they onwards.
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md" PATTERN "*.png"
                                                                PATTERN "*.svg")
install(DIRECTORY examples/capitalize DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
