#pragma once

#include <QDomElement>
#include <memory>

#include "src/Utility/HierarchicalFileElement.h"

namespace vornsys {

// Shared with HierarchicalFile, which places elements it creates into the document.
class HierarchicalFileElement::Impl {
 public:
  explicit Impl(QDomElement const& element) : element_(element) {}

  // Appends an existing element as the last child.
  void AddChild(HierarchicalFileElement const& child) { element_.appendChild(child.impl_->element_); }

  QDomElement element_;
};

}  // namespace vornsys
