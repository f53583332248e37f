/*
 * Implements the scene-node tree and the text forms in which nodes save their properties. AddChild
 * and RemoveChildAt keep the parent and child links and run the child's OnAdded and OnRemoving
 * hooks. Searches walk the tree from the node's self reference, so they find nothing on a node not
 * made through Create. Each property is stored as text under its key. Each ReadFromPropertyMap
 * returns false for a missing key or unreadable text, and apart from the matrix leaves out
 * unchanged in that case.
 */
#include "src/data/Node.h"

#include <QRegularExpression>
#include <QString>
#include <sstream>

#include "src/Utility/DuskwrenLogger.h"
#include "src/data/TreeIterT.h"

namespace vornsys {

Node::Node() = default;
Node::~Node() = default;

void Node::OnAdded(const Ptr&) {}
void Node::OnRemoving(const Ptr&) {}

void Node::AddChild(const Ptr& child) {
  if (!child) return;
  // A child that already has a parent is first detached by id through the old parent's
  // RemoveChildAt, so its OnRemoving runs. Adding a child that is already here moves it to the
  // end.
  if (Ptr oldParent = child->parent_.lock()) {
    const auto& siblings = oldParent->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
      if (siblings[i]->GetId() == child->GetId()) {
        oldParent->RemoveChildAt(static_cast<int>(i));
        break;
      }
    }
  }
  // self_ is empty on a node not made through Create, and then the child ends up with no parent.
  child->parent_ = self_;
  children_.push_back(child);
  // The hook runs after the link is made, so the child already sees its new parent.
  child->OnAdded(child);
}

void Node::RemoveChildAt(int index) {
  // at() throws std::out_of_range for a bad index before anything changes. OnRemoving runs while
  // the child is still listed.
  Ptr child = children_.at(static_cast<std::size_t>(index));
  if (child) child->OnRemoving(child);
  children_.erase(children_.begin() + index);
}

std::string Node::TypeName() const { return "Node"; }

void Node::ToPropertyMap(PropertyMap& map) const { AddToPropertyMap(map, kNameKey, name_); }

bool Node::UpdateFromPropertyMap(const PropertyMap& map) {
  if (!ReadFromPropertyMap(map, kNameKey, name_)) {
    LogUnreadableProperty(kNameKey);
    return false;
  }
  return true;
}

Node::Ptr Node::FromPropertyMap(const PropertyMap& map) {
  Ptr node = Create<Node>();
  if (!node->UpdateFromPropertyMap(map)) return nullptr;
  return node;
}

bool Node::RemoveChildById(std::uint64_t id) {
  // Only the first child with the id is removed.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i]->GetId() == id) {
      RemoveChildAt(static_cast<int>(i));
      return true;
    }
  }
  return false;
}

Node::Ptr Node::FindChildById(std::uint64_t id) const {
  for (const Ptr& child : children_) {
    if (child->GetId() == id) return child;
  }
  return nullptr;
}

Node::Ptr Node::FindDescendantById(std::uint64_t id) const {
  // Without a self reference there is no owning pointer to start the walk from, so nothing is
  // found.
  Ptr start = self_.lock();
  if (!start) return nullptr;
  for (TreeIterT<Ptr> it(start); it.current; ++it) {
    if (it.current->GetId() == id) return it.current;
  }
  return nullptr;
}

bool Node::RemoveDescendantById(std::uint64_t id) const {
  Ptr node = FindDescendantById(id);
  if (!node) return false;
  Ptr parent = node->parent_.lock();
  // A match without a living parent cannot be removed and yields false.
  if (!parent) return false;
  return parent->RemoveChildById(node->GetId());
}

std::size_t Node::TreeSize() const {
  Ptr start = self_.lock();
  if (!start) return 0;
  std::size_t count = 0;
  for (TreeIterT<Ptr> it(start); it.current; ++it) ++count;
  return count;
}

std::vector<Node::Ptr> Node::PathToRoot() const {
  std::vector<Ptr> path;
  // This node comes first and the root last.
  for (Ptr node = self_.lock(); node; node = node->parent_.lock()) path.push_back(node);
  return path;
}

void Node::LogUnreadableProperty(const std::string& key) {
  DuskwrenLogger::instance()->log(LogLevel::LogLevelType::Error,
                                  QString("Unable to read property %1").arg(QString::fromStdString(key)));
}

// ---- text forms -------------------------------------------------------------------

namespace {

// A fresh default stream gives the general format with 6 significant digits.
template <typename T>
std::string ToText(const T& value) {
  // For example, 3.14159265 is written as 3.14159, and 1234567.0 as 1.23457e+06.
  std::ostringstream out;
  out << value;
  return out.str();
}

const std::string* Find(const PropertyMap& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

bool Expect(std::istream& in, char wanted) {
  char c = 0;
  in >> c;
  if (!in || c != wanted) {
    // Setting failbit makes every later read on the stream fail as well.
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

}  // namespace

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, const std::string& value) { map[key] = value; }

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, const char* value) {
  // A null pointer is saved as an empty string.
  map[key] = value ? value : "";
}

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, double value) { map[key] = ToText(value); }

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, int value) { map[key] = ToText(value); }

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, const math::Vec3& value) {
  std::ostringstream out;
  out << '(' << value.x << ',' << value.y << ',' << value.z << ')';
  map[key] = out.str();
}

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, bool value) {
  map[key] = value ? "true" : "false";
}

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, const QColor& value) {
  std::ostringstream out;
  out << '(' << value.red() << ',' << value.green() << ',' << value.blue() << ',' << value.alpha() << ')';
  map[key] = out.str();
}

void Node::AddToPropertyMap(PropertyMap& map, const std::string& key, const math::Mat4& value) {
  std::ostringstream out;
  for (int r = 0; r < 4; ++r) {
    // Rows follow one another on one line, so the identity matrix starts "| 1 0 0 0 || 0 1 0 0 |".
    out << "| ";
    for (int c = 0; c < 4; ++c) out << value(r, c) << ' ';
    out << '|';
  }
  map[key] = out.str();
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, std::string& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  out = *text;
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, double& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  std::istringstream in(*text);
  double value = 0;
  in >> value;
  // Trailing text is ignored, so "1.5abc" reads as 1.5. On failure out is left unchanged.
  if (in.fail() || in.bad()) return false;
  out = value;
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, int& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  std::istringstream in(*text);
  int value = 0;
  in >> value;
  if (in.fail() || in.bad()) return false;
  out = value;
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, math::Vec3& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  std::istringstream in(*text);
  math::Vec3 v;
  if (!Expect(in, '(')) return false;
  in >> v.x;
  if (!Expect(in, ',')) return false;
  in >> v.y;
  if (!Expect(in, ',')) return false;
  in >> v.z;
  if (!Expect(in, ')')) return false;
  out = v;
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, bool& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  // Only the exact text "true" is true. Any other text reads as false and still counts as read.
  out = (*text == "true");
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, QColor& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  // Digits only, with no spaces or signs, so "(255, 0, 0, 255)" does not match.
  static const QRegularExpression pattern(R"(^\((?<Red>\d+),(?<Green>\d+),(?<Blue>\d+),(?<Alpha>\d+)\)$)");
  const QRegularExpressionMatch match = pattern.match(QString::fromStdString(*text));
  if (!match.hasMatch()) return false;
  // A component beyond 255 would make the colour invalid, and an invalid colour is saved
  // as black: it is held at 255 and reported.
  bool clamped = false;
  auto component = [&match, &clamped](const char* name) {
    bool ok = false;
    const int value = match.captured(name).toInt(&ok, 10);
    // A component too long for an int also fails toInt and is held at 255. For example,
    // "(300,0,0,255)" gives red 255 and one log line.
    if (ok && value <= 255) return value;
    clamped = true;
    return 255;
  };
  const int red = component("Red"), green = component("Green"), blue = component("Blue"), alpha = component("Alpha");
  if (clamped) {
    DuskwrenLogger::instance()->log(LogLevel::Error,
                                    QStringLiteral("Property %1 holds the colour %2; components above "
                                                   "255 are held at 255")
                                        .arg(QString::fromStdString(key), QString::fromStdString(*text)));
  }
  out.setRgb(red, green, blue, alpha);
  return true;
}

bool Node::ReadFromPropertyMap(const PropertyMap& map, const std::string& key, math::Mat4& out) {
  const std::string* text = Find(map, key);
  if (!text) return false;
  std::istringstream in(*text);
  // Elements are stored as they are read, so a fault leaves the earlier rows in place.
  for (int r = 0; r < 4; ++r) {
    if (!Expect(in, '|')) return false;
    for (int c = 0; c < 4; ++c) {
      double value = 0;
      in >> value;
      if (in.fail()) return false;
      out(r, c) = value;
    }
    if (!Expect(in, '|')) return false;
  }
  return true;
}

}  // namespace vornsys
