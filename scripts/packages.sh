# The Debian packages the scripts need, one list per purpose; sourced by the
# scripts, which install what is missing with scripts/install-deps.sh.
HEADER_LIBRARY_PACKAGES=(libcli11-dev nlohmann-json3-dev)
# The check of analyze's SARIF against the SARIF schema.
SCHEMA_CHECK_PACKAGES=(python3 python3-jsonschema)
# dpkg-dev: dpkg-shlibdeps, with which cpack finds the Debian package's dependencies; git:
# analyze --history reads the history through it, and its tests make repositories.
BUILD_PACKAGES=(cmake ninja-build g++ clang binutils dpkg-dev libgtest-dev libbenchmark-dev libpugixml-dev libxml2-utils
  python3-junitparser graphviz pkg-config libgit2-dev git "${HEADER_LIBRARY_PACKAGES[@]}" "${SCHEMA_CHECK_PACKAGES[@]}")
# The MinGW-w64 cross build, GoogleTest as sources built for the target; and
# Wine, which runs its tests.
WINDOWS_BUILD_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest
  "${HEADER_LIBRARY_PACKAGES[@]}")
WINDOWS_PACKAGES=("${WINDOWS_BUILD_PACKAGES[@]}" wine64 "${SCHEMA_CHECK_PACKAGES[@]}")
# The fuzz build's compiler and its sanitizer and libFuzzer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
FORMAT_PACKAGES=(clang-format git)
# The static check configures the fuzz and the Windows builds for their
# compile commands, and builds and runs neither.
STATIC_PACKAGES=(clang-tidy cppcheck pkg-config libgit2-dev "${FUZZ_PACKAGES[@]}" "${WINDOWS_BUILD_PACKAGES[@]}")
MEMORY_PACKAGES=(time)
# The README's picture of analyze's page (scripts/screenshot-report.sh).
SCREENSHOT_PACKAGES=(chromium chromium-driver python3-selenium)
