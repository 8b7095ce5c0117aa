#!/usr/bin/env bash
# Usage: make-standard-headers-database.sh FOLDER
# Writes into FOLDER a few sources that each include many of the C and C++
# standard headers, and a compile_commands.json that compiles each of them
# under g++ and clang++ with several -std and -D sets: a database whose
# cost is mostly the compilers' own headers and their answers, to time
# with compare-exact-walk.sh and to check with each entry's compiler -M.
set -euo pipefail
folder=$1
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

write_source() {
  local name=$1
  shift
  {
    for header in "$@"; do
      echo "#include <$header>"
    done
    echo "int main() {}"
  } > "$folder/$name"
}

write_source c_library.cpp assert.h ctype.h errno.h float.h limits.h locale.h math.h setjmp.h signal.h \
  stdarg.h stddef.h stdio.h stdlib.h string.h time.h wchar.h wctype.h cassert cctype cerrno cfenv cfloat \
  cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime \
  cuchar cwchar cwctype
write_source containers.cpp algorithm array bitset deque forward_list functional iterator list map memory \
  numeric queue set stack tuple type_traits unordered_map unordered_set utility valarray vector
write_source text_and_streams.cpp codecvt complex fstream iomanip ios iosfwd iostream istream locale \
  ostream random ratio regex sstream stdexcept streambuf string system_error typeindex typeinfo
write_source threads_and_newer.cpp atomic chrono condition_variable exception future initializer_list \
  mutex new scoped_allocator shared_mutex thread any charconv execution filesystem memory_resource \
  optional string_view variant barrier bit compare concepts latch numbers ranges semaphore \
  source_location span stop_token syncstream version

setups=(
  "g++ -std=c++11"
  "g++ -std=c++17 -DNDEBUG"
  "g++ -std=c++20 -D_GLIBCXX_DEBUG"
  "g++ -std=gnu++17 -O2 -D_GLIBCXX_ASSERTIONS -U__STRICT_ANSI__"
  "clang++ -std=c++17"
  "clang++ -std=c++20 -DNDEBUG -O2"
)
{
  echo "["
  first=true
  for setup in "${setups[@]}"; do
    for source in c_library containers text_and_streams threads_and_newer; do
      $first || echo ","
      first=false
      printf '  {"directory": "%s", "command": "%s -c %s.cpp -o %s.o", "file": "%s.cpp"}' \
        "$folder" "$setup" "$source" "$source" "$source"
    done
  done
  echo
  echo "]"
} > "$folder/compile_commands.json"
