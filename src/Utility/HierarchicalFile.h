#pragma once

#include <QString>
#include <memory>

#include "src/Utility/HierarchicalFileElement.h"

namespace vornsys {

// One XML document. The settings and project files are read and written through this
// wrapper only. Expected failures (missing file, malformed XML, write errors) give an
// empty pointer or false and one error line in the log; nothing here throws.
class HierarchicalFile {
 public:
  class Impl;

  HierarchicalFile();
  virtual ~HierarchicalFile();

  static std::shared_ptr<HierarchicalFile> CreateFromFile(QString const& path);
  static std::shared_ptr<HierarchicalFile> CreateFromString(QString const& text);

  // The deepest nesting a project or settings file may have (its document element is
  // level 1). Their trees are a handful of levels deep; the document's writer recurses per
  // level, so a far deeper tree, once read, could not be saved again.
  static constexpr int kMaxElementDepth = 64;

  // Whether the file's elements nest deeper than `levels`. Building the document of a
  // deeply nested file takes time growing with the square of its depth, seconds for some
  // thousand levels; so a reader that refuses such files asks this first. It reads the
  // file with the parser that builds the document, so it counts the elements that would
  // enter the document (those of expanded entities too) and gets past whatever damage
  // the builder gets past; it stops at that depth. A file that cannot be opened, or is
  // not XML before that depth, does not nest deeper: building its document fails too,
  // and the reader reports that.
  static bool NestsDeeperThan(QString const& path, int levels);

  // Writes the document as UTF-8 with 4 spaces of indent per level, through FileReplacer:
  // false (and one error line, with the system's reason) when it could not be written
  // whole, and then the file that was there is left as it was. The reason also goes to
  // `reason` when one is given.
  bool Store(QString const& path, QString* reason = nullptr) const;
  QString ToString() const;

  // Always a handle; it wraps a null element when the document has no root.
  std::shared_ptr<HierarchicalFileElement> GetTopLevelElement() const;
  // A new element appended to the document itself (the root of an empty document).
  std::shared_ptr<HierarchicalFileElement> CreateChildElement(QString const& name);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vornsys
