#pragma once

#include <string>

namespace vornsys::acoustics {

// Decides, before the archive's XML parser runs, whether a text may be given to it. The
// parser recurses per element, so a text nested without bound would overflow the stack;
// and it never ends on some texts. This check runs in linear time and without recursion.
//
// The check and the parser must not disagree about where an element opens: a text that
// the check could read otherwise than the parser is refused, not second-guessed. The
// parser is lenient in ways no loudspeaker description needs, and each of them could hide
// markup from the check, so a text is refused when it has
//   - a document type declaration (its entities are read as markup, nested without bound);
//   - a "<" anywhere inside a start tag, quoted or not (the parser skips comments and
//     processing instructions there, and a quote that opens no attribute value is no
//     quote to it);
//   - an "&" that does not begin a complete reference ("&name;", "&#digits;",
//     "&#xhex;"): the parser reads the reference on to the next ";" or past a quote,
//     over whatever markup lies between;
//   - a processing instruction followed by character data (after blanks, comments and
//     other instructions): the parser goes back and forth between the two for ever.
// Otherwise elements are counted as the parser reads them: markup inside comments, CDATA
// sections, processing instructions and quoted attribute values opens nothing, and "/>"
// closes an element only at the end of its start tag; a text nested deeper than
// `maxDepth` elements is refused.
class XmlParseGuard {
 public:
  static bool refuses(const std::string& text, int maxDepth);
};

}  // namespace vornsys::acoustics
