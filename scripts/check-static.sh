#!/usr/bin/env bash
# check-static.sh BUILD_DIR: clang-tidy (.clang-tidy) and cppcheck over the
# project's own sources, in three passes: the host build in BUILD_DIR (its
# compile_commands.json), the fuzz targets (build/fuzz, preset fuzz) and the
# Windows build (build/windows, preset windows), whose Windows-only files
# and _WIN32 branches no host build compiles. The last two are configured
# here when needed; nothing is built. Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: check-static.sh BUILD_DIR}
source scripts/packages.sh
scripts/install-deps.sh "${STATIC_PACKAGES[@]}"

# The project's own folders, as .clang-tidy's header filter names them.
folders=$(sed -n "s|^HeaderFilterRegex: '\.\*/\(([^)]*)\)/.*|\1|p" .clang-tidy)
[ -n "$folders" ] || { echo "no folder list in .clang-tidy's HeaderFilterRegex"; exit 1; }
ours="$(pwd)/$folders/"
# cppcheck names the files of a compile database relative to the project root.
our_files=()
for folder in ${folders//|/ }; do our_files+=(--file-filter="$folder/*"); done

# tidy NAME DATABASE_DIR FILES_REGEX [clang-tidy argument...]
tidy() {
  local name=$1 database=$2 files=$3
  shift 3
  echo "--- clang-tidy: $name"
  run-clang-tidy -p "$database" -quiet -j "$(nproc)" "$@" "$files" >"$database/clang-tidy.log" 2>&1 || {
    grep -E "(warning|error):" "$database/clang-tidy.log" | sort -u
    echo "clang-tidy found problems in the $name pass (full log: $database/clang-tidy.log)"
    exit 1
  }
}

# cpp_check NAME DATABASE_DIR [cppcheck argument...]
cpp_check() {
  local name=$1 database=$2
  shift 2
  echo "--- cppcheck: $name"
  cppcheck --project="$database/compile_commands.json" --library=googletest \
    --enable=warning,performance,portability --inline-suppr --error-exitcode=1 -q \
    --suppress=missingIncludeSystem --suppress='*:/usr/*' -j "$(nproc)" "$@"
}

tidy host "$build" "$ours"
cpp_check host "$build"

fuzz=build/fuzz
cmake --preset fuzz -DHARNESS_WERROR=ON >/dev/null
# The one generated source a database names; cppcheck refuses a database
# whose files are missing.
generate_sources() { cmake --build "$1" --target include_analysis/ReportPage.cpp >/dev/null; }
generate_sources "$fuzz"
tidy fuzz "$fuzz" "$(pwd)/fuzz/"
cpp_check fuzz "$fuzz" --file-filter='fuzz/*'

# The MinGW-w64 build's commands, for clang: the target named outright, the
# MinGW compiler's own C++ headers (clang does not find them under Debian's
# "12-posix" folder) and no GCC-only flag.
windows=build/windows
cmake --preset windows -DHARNESS_WERROR=ON >/dev/null
generate_sources "$windows"
windows_tidy=build/windows-static
mkdir -p "$windows_tidy"
mingw_cxx=$(sed -n 's|^CMAKE_CXX_COMPILER:[A-Z]*=||p' "$windows/CMakeCache.txt")
cxx_headers=$("$mingw_cxx" -E -x c++ -v - </dev/null 2>&1 | sed -n 's|^ \(/.*/include/c++.*\)$|-isystem \1|p' | tr '\n' ' ')
[ -n "$cxx_headers" ] || { echo "$mingw_cxx names no C++ header folder"; exit 1; }
sed -e "s|\"command\": \"$mingw_cxx |\"command\": \"clang++ --target=x86_64-w64-mingw32 -nostdinc++ $cxx_headers|" \
  -e 's| -fno-keep-inline-dllexport||g' "$windows/compile_commands.json" >"$windows_tidy/compile_commands.json"
tidy windows "$windows_tidy" "$ours"
cpp_check windows "$windows" --library=windows -D_WIN32 -D_WIN64 -D__MINGW32__ "${our_files[@]}"
echo "static analysis clean"
