/*
 * Each handle owns an Impl holding one QDomElement, a node reference that Qt shares between
 * copies. So handles from GetChildren, GetFirstChild or CreateChildElement edit the same nodes.
 * Values go through XmlAllowed on the way in, and reads give empty strings rather than null ones.
 */
#include "src/Utility/HierarchicalFileElement.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <QDomText>

#include "src/Utility/HierarchicalFileElementImpl.h"

namespace vornsys {

HierarchicalFileElement::HierarchicalFileElement(QDomElement const& element)
    : impl_(std::make_unique<Impl>(element)) {}

HierarchicalFileElement::~HierarchicalFileElement() = default;

QString HierarchicalFileElement::GetName() const { return impl_->element_.tagName(); }

void HierarchicalFileElement::SetName(QString const& name) { impl_->element_.setTagName(name); }

QString HierarchicalFileElement::GetValue() const {
  const QString text = impl_->element_.text();
  // text() can be a null QString, as on a null element; callers get an empty one instead.
  return text.isNull() ? QStringLiteral("") : text;
}

QString HierarchicalFileElement::XmlAllowed(QString const& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const ushort u = c.unicode();
    // A surrogate pair is kept whole, and the index skips its low half. A lone surrogate falls to
    // the next test and is dropped, since no range there covers D800 to DFFF: the pair D83D DE00
    // survives, while a bare D83D does not.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800) || (u >= 0xE000 && u <= 0xFFFD)) {
      out += c;
    }
  }
  return out;
}

void HierarchicalFileElement::SetValue(QString const& text) {
  const QString value = XmlAllowed(text);
  QDomElement& element = impl_->element_;
  // A null element has no document to make a text node in.
  if (element.isNull()) return;
  if (!element.hasChildNodes()) {
    element.appendChild(element.ownerDocument().createTextNode(value));
    return;
  }
  // Only a leading text node is replaced; later text and child elements stay, so GetValue can
  // still return more than the new value.
  QDomNode first = element.firstChild();
  if (first.isText()) first.toText().setData(value);
}

std::vector<std::shared_ptr<HierarchicalFileElement>> HierarchicalFileElement::GetChildren() const {
  std::vector<std::shared_ptr<HierarchicalFileElement>> children;
  for (QDomElement child = impl_->element_.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    children.push_back(std::make_shared<HierarchicalFileElement>(child));
  }
  return children;
}

std::shared_ptr<HierarchicalFileElement> HierarchicalFileElement::GetFirstChild(QString const& name) const {
  const QDomElement child = impl_->element_.firstChildElement(name);
  if (child.isNull()) return {};
  return std::make_shared<HierarchicalFileElement>(child);
}

void HierarchicalFileElement::AddAttribute(QString const& name, QString const& value) {
  // Only the value is filtered; the name is passed as it is.
  impl_->element_.setAttribute(name, XmlAllowed(value));
}

QString HierarchicalFileElement::GetAttribute(QString const& name) const {
  return impl_->element_.attribute(name, QStringLiteral(""));
}

std::shared_ptr<HierarchicalFileElement> HierarchicalFileElement::CreateChildElement(QString const& name) {
  // A null handle has no document to place the element in.
  if (impl_->element_.isNull()) return {};
  QDomElement child = impl_->element_.ownerDocument().createElement(name);
  if (child.isNull()) return {};
  auto handle = std::make_shared<HierarchicalFileElement>(child);
  impl_->AddChild(*handle);
  return handle;
}

}  // namespace vornsys
