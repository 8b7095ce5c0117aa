# What a test plug-in exports, as decorated names: the Itanium C++ ABI's
# mangling, which g++ and clang++ use on Linux and MinGW-w64 uses on Windows.
# A plug-in's list is stated once, where harness_plugin defines it; the link
# (a module-definition file on Windows, a version script elsewhere) and both
# export-table tests read that one list.
#
# Why the list decides: a host is promised the interface classes and their
# factories, and nothing else of a plug-in may leak into its export table.
# The compiler alone does not keep that promise. On ELF systems
# -fvisibility=hidden hides our own code, but the standard-library template
# instances a library uses stay marked default; the version script hides
# them. In a DLL, dllexport would also export the type information of every
# class a library merely touches, and never the type names; the
# module-definition file names each export instead.

# _harness_source_name(out identifier): the identifier as one component of a
# nested name, its length first ("ITest" -> "5ITest").
function(_harness_source_name out identifier)
  string(LENGTH "${identifier}" length)
  set(${out} "${length}${identifier}" PARENT_SCOPE)
endfunction()

# harness_class_exports(out Interface): every member of an interface class:
# the default and copy constructors (complete- and base-object forms), the
# destructors (deleting, complete and base), the copy assignment, and the
# virtual table with its type information and type name.
function(harness_class_exports out interface)
  _harness_source_name(class ${interface})
  set(member _ZN${class})
  set(${out}
      ${member}C1Ev ${member}C2Ev ${member}C1ERKS_ ${member}C2ERKS_ ${member}D0Ev ${member}D1Ev ${member}D2Ev
      ${member}aSERKS_ _ZTV${class} _ZTI${class} _ZTS${class}
      PARENT_SCOPE)
endfunction()

# harness_copy_assignment_export(out Interface): the interface's copy
# assignment alone.
function(harness_copy_assignment_export out interface)
  _harness_source_name(class ${interface})
  set(${out} _ZN${class}aSERKS_ PARENT_SCOPE)
endfunction()

# harness_factory_export(out Interface::factory): the static factory
# `Interface::factory()`.
function(harness_factory_export out qualifiedName)
  string(REPLACE "::" ";" parts "${qualifiedName}")
  list(LENGTH parts count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "a factory is named Interface::factory, not ${qualifiedName}")
  endif()
  list(GET parts 0 interface)
  list(GET parts 1 factory)
  _harness_source_name(class ${interface})
  _harness_source_name(method ${factory})
  set(${out} _ZN${class}${method}Ev PARENT_SCOPE)
endfunction()

# The C function by which a plug-in of cases exports its table of cases
# (interfaces/CaseTable.h): the same name on every system.
set(HARNESS_CASE_TABLE_EXPORT testharness_cases)

# harness_plugin_exports(out [CLASSES Interface::factory...] [COPY_ASSIGNMENTS Interface...] [CASE_TABLE]):
# a plug-in's whole export list: each interface of CLASSES with all its
# members and its factory, of each interface of COPY_ASSIGNMENTS only the
# copy assignment, and with CASE_TABLE the function of its case table.
function(harness_plugin_exports out)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CASE_TABLE" "" "CLASSES;COPY_ASSIGNMENTS")
  set(exports "")
  foreach(factory IN LISTS ARG_CLASSES)
    string(REGEX REPLACE "::.*" "" interface "${factory}")
    harness_class_exports(members ${interface})
    harness_factory_export(factorySymbol ${factory})
    list(APPEND exports ${members} ${factorySymbol})
  endforeach()
  foreach(interface IN LISTS ARG_COPY_ASSIGNMENTS)
    harness_copy_assignment_export(assignment ${interface})
    list(APPEND exports ${assignment})
  endforeach()
  if(ARG_CASE_TABLE)
    list(APPEND exports ${HARNESS_CASE_TABLE_EXPORT})
  endif()
  set(${out} ${exports} PARENT_SCOPE)
endfunction()

# harness_module_definition(target exports...): writes the DLL's
# module-definition file into the build tree and links the target with it.
# Virtual tables and type information are data.
function(harness_module_definition target)
  get_target_property(name ${target} OUTPUT_NAME)
  set(lines "; ${name}.dll exports exactly these names; made by PluginExports.cmake.\nEXPORTS\n")
  foreach(symbol IN LISTS ARGN)
    if(symbol MATCHES "^_ZT[VIS]")
      string(APPEND lines "    ${symbol} DATA\n")
    else()
      string(APPEND lines "    ${symbol}\n")
    endif()
  endforeach()
  set(definition ${CMAKE_CURRENT_BINARY_DIR}/${name}-exports.def)
  file(CONFIGURE OUTPUT ${definition} CONTENT "${lines}" @ONLY)
  target_sources(${target} PRIVATE ${definition})
endfunction()

# harness_version_script(target exports...): writes the ELF library's
# version script into the build tree and links the target with it: the
# names global, everything else local.
function(harness_version_script target)
  get_target_property(name ${target} OUTPUT_NAME)
  set(lines "/* lib${name}.so exports exactly these names; made by PluginExports.cmake. */\n{\n")
  if(ARGN)
    string(APPEND lines "  global:\n")
    foreach(symbol IN LISTS ARGN)
      string(APPEND lines "    ${symbol};\n")
    endforeach()
  endif()
  string(APPEND lines "  local:\n    *;\n};\n")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}-exports.map)
  file(CONFIGURE OUTPUT ${script} CONTENT "${lines}" @ONLY)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
