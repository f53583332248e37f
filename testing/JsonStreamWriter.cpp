#include "testing/JsonStreamWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace vornsys {

void JsonStreamWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) text_.append(',');
  filled_.back() = true;
}

void JsonStreamWriter::open(char bracket) {
  separate();
  text_.append(bracket);
  filled_.push_back(false);
}

void JsonStreamWriter::close(char bracket) {
  text_.append(bracket);
  filled_.pop_back();
}

void JsonStreamWriter::beginObject() { open('{'); }
void JsonStreamWriter::endObject() { close('}'); }
void JsonStreamWriter::beginArray() { open('['); }
void JsonStreamWriter::endArray() { close(']'); }

void JsonStreamWriter::key(const char* name) {
  separate();
  text_.append('"').append(name).append("\":");
  afterKey_ = true;
}

void JsonStreamWriter::value(double number) {
  separate();
  if (!std::isfinite(number)) {
    text_.append("null");
    return;
  }
  // Qt's writer prints a whole number of magnitude up to 2^64 in fixed notation
  // (1e15 as 1000000000000000, not 1e+15) and everything else in the shorter general form.
  constexpr double kTwoTo64 = 18446744073709551616.0;
  if (std::trunc(number) == number && std::fabs(number) <= kTwoTo64) {
    text_.append(QByteArray::number(number, 'f', QLocale::FloatingPointShortest));
    return;
  }
  text_.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
}

void JsonStreamWriter::value(QString const& text) {
  separate();
  // Texts are few (names and types); Qt's own writer escapes them, so they read back
  // exactly as a document written by it would.
  const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  text_.append(quoted.constData() + 1, quoted.size() - 2);
}

}  // namespace vornsys
