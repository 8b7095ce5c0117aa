# `cpack` in a build tree packs what `cmake --install` installs: a Debian
# package from a Linux build (installing under /usr), a ZIP from the Windows
# build (the DLLs, the programs and the package for plug-ins of one's own).
set(CPACK_PACKAGE_NAME testharness)
set(CPACK_PACKAGE_VENDOR "The testharness developers")
set(CPACK_PACKAGE_CONTACT "The testharness developers <testharness@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The run-time libraries the programs and plug-ins need, as dpkg-shlibdeps
  # finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
