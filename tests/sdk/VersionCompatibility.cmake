# cmake -DVERSION_FILE=path -DVERSION=x.y.z -P VersionCompatibility.cmake
# The package's version file, asked as find_package asks it: a 0.x package
# promises nothing across minor versions, so only a request for the same
# major and minor version, and no later patch, finds it.

cmake_minimum_required(VERSION 3.25)

# compatible(requested result): whether the package answers a request for
# version `requested`.
function(compatible requested result)
  set(PACKAGE_FIND_VERSION ${requested})
  string(REPLACE "." ";" parts ${requested})
  list(LENGTH parts PACKAGE_FIND_VERSION_COUNT)
  list(APPEND parts 0 0)
  list(GET parts 0 PACKAGE_FIND_VERSION_MAJOR)
  list(GET parts 1 PACKAGE_FIND_VERSION_MINOR)
  list(GET parts 2 PACKAGE_FIND_VERSION_PATCH)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
  include(${VERSION_FILE})
  set(${result} ${PACKAGE_VERSION_COMPATIBLE} PARENT_SCOPE)
endfunction()

string(REPLACE "." ";" parts ${VERSION})
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
math(EXPR next_minor "${minor} + 1")
math(EXPR next_major "${major} + 1")
math(EXPR next_patch "${patch} + 1")
set(accepted ${major}.${minor} ${major}.${minor}.${patch})
set(refused ${major}.${next_minor} ${major}.9 ${next_major}.${minor} ${major}.${minor}.${next_patch})
if(minor GREATER 0)
  # An earlier minor version, and the major version alone, which asks for
  # any of its minor versions.
  math(EXPR previous_minor "${minor} - 1")
  list(APPEND refused ${major}.${previous_minor} ${major})
endif()
list(REMOVE_ITEM refused ${major}.${minor})

set(wrong "")
foreach(requested IN LISTS accepted)
  compatible(${requested} answer)
  if(NOT answer)
    string(APPEND wrong "\n  ${requested} refused")
  endif()
endforeach()
foreach(requested IN LISTS refused)
  compatible(${requested} answer)
  if(answer)
    string(APPEND wrong "\n  ${requested} accepted")
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "version ${VERSION} answers wrongly:${wrong}")
endif()
message(STATUS "version ${VERSION}: accepts ${accepted}; refuses ${refused}")
