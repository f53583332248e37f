#pragma once

#include <string>

namespace juce {
class XmlElement;
}

namespace vornsys::acoustics {

// How the loudspeaker archives read their XML: element names match whatever their
// letter case, attribute names exactly; numbers are leading decimal numbers.
class XmlText {
 public:
  // First child element of that name, letter case ignored; null for a null parent.
  static juce::XmlElement* child(const juce::XmlElement* parent, const char* name);
  static bool isNamed(const juce::XmlElement* element, const char* name);
  // All character data inside the element, nested elements included; empty for null.
  static std::string text(const juce::XmlElement* element);
  static std::string childText(const juce::XmlElement* parent, const char* name);
  static std::string trimmed(const std::string& text);
  static std::string lowerCase(const std::string& text);
  // Leading decimal integer (after leading blanks); 0 when there is none.
  static int leadingInt(const std::string& text);
  // Decimal number of the trimmed text; 0 when it is not a number.
  static double number(const std::string& text);
};

}  // namespace vornsys::acoustics
