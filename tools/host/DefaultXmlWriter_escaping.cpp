/*
 * Makes writeXml use the writer that does its own escaping.
 */
#include "tools/host/XmlWriter.h"

namespace host {

void writeXml(std::ostream& out, const XmlElement& root) {
    writeXmlByEscaping(out, root);
}

}  // namespace host
