#include "acoustics/data/XmlParseGuard.h"

#include <cctype>

namespace vornsys::acoustics {

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ':' || c == '.' || c == '-';
}

// The end of the reference that begins at `at` (on its "&"), or npos when it is not a
// complete one. The parser takes at most 12 decimal and 8 hexadecimal digits.
std::size_t ReferenceEnd(const std::string& text, std::size_t at) {
  std::size_t end = at + 1;
  std::size_t most = 0;
  bool (*isDigit)(char) = &IsNameChar;
  if (text.compare(end, 2, "#x") == 0 || text.compare(end, 2, "#X") == 0) {
    end += 2;
    isDigit = &IsHexDigit;
    most = 8;
  } else if (text.compare(end, 1, "#") == 0) {
    end += 1;
    isDigit = &IsDigit;
    most = 12;
  }
  const std::size_t first = end;
  while (end < text.size() && isDigit(text[end])) ++end;
  const std::size_t count = end - first;
  if (count == 0 || (most != 0 && count > most) || end == text.size() || text[end] != ';') {
    return std::string::npos;
  }
  return end + 1;
}

class Scan {
 public:
  Scan(const std::string& text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

  bool admits() {
    while (at_ < text_.size()) {
      const std::size_t next = text_.find_first_of("<&", at_);
      if (next == std::string::npos) break;
      at_ = next;
      if (text_[at_] == '&' ? !skipReference() : !markup()) return false;
    }
    return true;
  }

 private:
  // Past the markup at `at_`; false when the text is refused.
  bool markup() {
    if (text_.compare(at_, 4, "<!--") == 0) {
      skipPast("-->", at_ + 4);
    } else if (text_.compare(at_, 9, "<![CDATA[") == 0) {
      skipPast("]]>", at_ + 9);
    } else if (text_.compare(at_, 2, "<!") == 0) {
      return false;
    } else if (text_.compare(at_, 2, "<?") == 0) {
      skipPast("?>", at_ + 2);
      return markupFollows();
    } else if (text_.compare(at_, 2, "</") == 0) {
      // The parser skips an end tag to its first ">", reading nothing inside.
      --depth_;
      skipPast(">", at_ + 2);
    } else {
      return startTag();
    }
    return true;
  }

  // Whether the blanks, comments and processing instructions from `at_` on lead to more
  // markup or to the end of the text. Blanks are those of ASCII: any other character
  // refuses, which is on the safe side whatever the parser counts as a blank.
  bool markupFollows() const {
    std::size_t at = at_;
    for (;;) {
      at = text_.find_first_not_of(" \t\r\n", at);
      if (at == std::string::npos) return true;
      if (text_[at] != '<') return false;
      const bool comment = text_.compare(at, 4, "<!--") == 0;
      if (!comment && text_.compare(at, 2, "<?") != 0) return true;
      const char* end = comment ? "-->" : "?>";
      const std::size_t found = text_.find(end, at + (comment ? 4 : 2));
      if (found == std::string::npos) return true;
      at = found + std::char_traits<char>::length(end);
    }
  }

  // To the end of the start tag at `at_`, past quoted attribute values.
  bool startTag() {
    if (++depth_ > maxDepth_) return false;
    char quote = 0;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '<') return false;
      if (c == '&') {
        if (!skipReference()) return false;
        --at_;  // the loop steps onto the character after the reference
      } else if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        if (text_[at_ - 1] == '/') --depth_;
        ++at_;
        return true;
      }
    }
    return true;  // the text ends inside the tag: the parser goes no deeper
  }

  bool skipReference() {
    const std::size_t end = ReferenceEnd(text_, at_);
    if (end == std::string::npos) return false;
    at_ = end;
    return true;
  }

  void skipPast(const char* end, std::size_t from) {
    const std::size_t found = text_.find(end, from);
    at_ = found == std::string::npos ? text_.size() : found + std::char_traits<char>::length(end);
  }

  const std::string& text_;
  const int maxDepth_;
  std::size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace

bool XmlParseGuard::refuses(const std::string& text, int maxDepth) { return !Scan(text, maxDepth).admits(); }

}  // namespace vornsys::acoustics
