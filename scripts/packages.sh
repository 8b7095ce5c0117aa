# The Debian packages the scripts need, one list per purpose; sourced by the
# scripts, which install what is missing with scripts/install-deps.sh.
HEADER_LIBRARY_PACKAGES=(libcli11-dev nlohmann-json3-dev)
# The check of analyze's SARIF against the SARIF schema.
SCHEMA_CHECK_PACKAGES=(python3 python3-jsonschema)
# dpkg-dev: dpkg-shlibdeps, with which cpack finds the Debian package's dependencies.
BUILD_PACKAGES=(cmake ninja-build g++ clang binutils dpkg-dev libgtest-dev libbenchmark-dev libpugixml-dev libxml2-utils
  graphviz "${HEADER_LIBRARY_PACKAGES[@]}" "${SCHEMA_CHECK_PACKAGES[@]}")
# The MinGW-w64 cross build and Wine; GoogleTest as sources, built for the target.
WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest
  "${HEADER_LIBRARY_PACKAGES[@]}" "${SCHEMA_CHECK_PACKAGES[@]}")
FUZZ_PACKAGES=(libclang-rt-14-dev)
FORMAT_PACKAGES=(clang-format git)
STATIC_PACKAGES=(clang-tidy cppcheck)
MEMORY_PACKAGES=(time)
