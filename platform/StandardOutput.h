#pragma once

namespace platform {

// Makes the process's standard output pass its bytes unchanged. Windows's C
// runtime writes each "\n" of a text-mode stream as "\r\n"; a program whose
// output is a document (JSON, HTML, DOT) must give the same bytes on every
// system. Elsewhere standard output never translates, so this does nothing.
void useBinaryStandardOutput();

// Standard output and standard error both pass bytes unchanged, so a
// child's output can be handed on as it came; a line of this process's own
// then ends with consoleLineEnd() (platform/ChildProcess.h).
void useBinaryStandardStreams();

}  // namespace platform
