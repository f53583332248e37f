/*
 * Thin wrappers over JUCE's XmlElement and String that give the loudspeaker readers lookups
 * tolerant of null and conversions from text to numbers. Each std::string passes through JUCE as
 * UTF-8 and back.
 */
#include "acoustics/data/XmlText.h"

#include <juce_core/juce_core.h>

namespace vornsys::acoustics {

bool XmlText::isNamed(const juce::XmlElement* element, const char* name) {
  return element != nullptr && element->getTagName().equalsIgnoreCase(juce::String::fromUTF8(name));
}

juce::XmlElement* XmlText::child(const juce::XmlElement* parent, const char* name) {
  if (parent == nullptr) return nullptr;
  // Scans direct children only, and the first match in any letter case wins.
  for (auto* c = parent->getFirstChildElement(); c != nullptr; c = c->getNextElement()) {
    if (isNamed(c, name)) return c;
  }
  return nullptr;
}

std::string XmlText::text(const juce::XmlElement* element) {
  return element != nullptr ? element->getAllSubText().toStdString() : std::string();
}

std::string XmlText::childText(const juce::XmlElement* parent, const char* name) { return text(child(parent, name)); }

std::string XmlText::trimmed(const std::string& text) {
  return juce::String::fromUTF8(text.c_str()).trim().toStdString();
}

std::string XmlText::lowerCase(const std::string& text) {
  return juce::String::fromUTF8(text.c_str()).toLowerCase().toStdString();
}

// Unlike number, this does not trim the text first.
int XmlText::leadingInt(const std::string& text) { return juce::String::fromUTF8(text.c_str()).getIntValue(); }

double XmlText::number(const std::string& text) {
  return juce::String::fromUTF8(text.c_str()).trim().getDoubleValue();
}

}  // namespace vornsys::acoustics
