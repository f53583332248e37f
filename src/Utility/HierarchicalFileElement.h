#pragma once

#include <QString>
#include <memory>
#include <vector>

class QDomElement;

namespace vornsys {

// A handle on one element of a HierarchicalFile. Handles share the element: a change made
// through one is seen through every handle on it. A handle may wrap a null element, whose
// name and value are empty and which has no children.
class HierarchicalFileElement {
 public:
  class Impl;

  explicit HierarchicalFileElement(QDomElement const& element);
  virtual ~HierarchicalFileElement();

  QString GetName() const;
  void SetName(QString const& name);

  // All text inside the element and its descendants, in document order; empty when none.
  QString GetValue() const;
  // Replaces the element's leading text, or adds text to an element without content; an
  // element whose first child is not text is left unchanged. Characters XML 1.0 does not
  // allow are left out, so a stored document always reads back.
  void SetValue(QString const& value);

  // The text without the characters XML 1.0 does not allow in a document (control
  // characters other than tab, line feed and carriage return, unpaired surrogates, U+FFFE
  // and U+FFFF), which the DOM writer would otherwise write as they are.
  static QString XmlAllowed(QString const& text);

  // Child elements in document order (text, comments and instructions are skipped).
  std::vector<std::shared_ptr<HierarchicalFileElement>> GetChildren() const;
  // The first child element with exactly this tag name; empty when there is none.
  std::shared_ptr<HierarchicalFileElement> GetFirstChild(QString const& name) const;

  void AddAttribute(QString const& name, QString const& value);
  // Empty when the attribute is absent.
  QString GetAttribute(QString const& name) const;

  // A new last child element; empty when the element cannot be created (a null handle).
  std::shared_ptr<HierarchicalFileElement> CreateChildElement(QString const& name);

 private:
  friend class HierarchicalFile;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
