#pragma once

#include <ostream>

#include "tools/host/XmlElement.h"

namespace host {

// Each writes `root` as a whole UTF-8 XML document, with its declaration,
// to `out`. Both escape what markup would take for its own.

// With pugixml, where the platform has it (not in the Windows build).
void writeXmlWithPugixml(std::ostream& out, const XmlElement& root);
// By hand, for a platform without pugixml.
void writeXmlByEscaping(std::ostream& out, const XmlElement& root);

// The writer this build uses.
void writeXml(std::ostream& out, const XmlElement& root);

}  // namespace host
