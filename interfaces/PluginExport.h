#pragma once

// Marks the interface classes a plug-in library exports. A library defines
// PLUGIN_BUILDING_LIBRARY while it is compiled; a host that includes the
// interfaces sees the import side. What a library exports in the end is its
// export list (made by cmake/PluginExports.cmake, which says why): on ELF
// systems the list's version script keeps these marked members and hides
// everything else; a DLL exports what its module-definition file names, so
// the library side marks nothing there.
#if defined(_WIN32)
#if defined(PLUGIN_BUILDING_LIBRARY)
#define PLUGIN_API
#else
#define PLUGIN_API __declspec(dllimport)
#endif
#else
#define PLUGIN_API __attribute__((visibility("default")))
#endif
