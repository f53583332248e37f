#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace vornsys {

// An ordered list of (value, text) pairs under which an enumeration is stored in the
// settings file. Lookups walk the list in order, so the first matching pair wins.
template <typename Enum>
using EnumTextTable = std::vector<std::pair<Enum, QString>>;

// The text of the first pair holding the value; an empty text when none does.
template <typename Enum>
QString EnumToText(const EnumTextTable<Enum>& table, Enum value) {
  for (const auto& pair : table) {
    if (pair.first == value) return pair.second;
  }
  return QString();
}

// Stores the value of the first pair whose text equals the given one without regard to
// case. A null output or no match yields false and leaves the output untouched.
template <typename Enum>
bool EnumFromText(const EnumTextTable<Enum>& table, const QString& text, Enum* value) {
  if (value == nullptr) return false;
  for (const auto& pair : table) {
    if (pair.second.compare(text, Qt::CaseInsensitive) == 0) {
      *value = pair.first;
      return true;
    }
  }
  return false;
}

}  // namespace vornsys
