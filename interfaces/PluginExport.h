#pragma once

// Marks what a plug-in library exports: its interface classes. A library
// defines PLUGIN_BUILDING_LIBRARY while it is compiled; a host that includes
// the interfaces sees the import side. On ELF systems everything else of a
// library is hidden (-fvisibility=hidden plus a version script), so this
// attribute alone decides what a host can find.
//
// A DLL's exports are named by its module-definition file instead, made
// from the library's export list (cmake/PluginExports.cmake): dllexport would also export the type
// information of every class a library merely touches, and never the type
// names, so the export table would not be the list a host is promised.
#if defined(_WIN32)
#if defined(PLUGIN_BUILDING_LIBRARY)
#define PLUGIN_API
#else
#define PLUGIN_API __declspec(dllimport)
#endif
#else
#define PLUGIN_API __attribute__((visibility("default")))
#endif
