#pragma once

namespace platform {

// Makes the process's standard output pass its bytes unchanged. Windows's C
// runtime writes each "\n" of a text-mode stream as "\r\n"; a program whose
// output is a document (JSON, HTML, DOT) must give the same bytes on every
// system. Elsewhere standard output never translates, so this does nothing.
void useBinaryStandardOutput();

}  // namespace platform
