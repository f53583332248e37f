#include "testing/JsonStreamWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <charconv>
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
  // Qt's writer prints a whole number of magnitude up to 2^64 in fixed notation (1e15 as
  // 1000000000000000, not 1e+15); up to 2^53 that is exactly its integer.
  constexpr double kTwoTo53 = 9007199254740992.0;
  constexpr double kTwoTo64 = 18446744073709551616.0;
  const bool whole = std::trunc(number) == number;
  if (whole && std::fabs(number) <= kTwoTo53) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(number));
    text_.append(digits, static_cast<int>(written.ptr - digits));
  } else if (whole && std::fabs(number) <= kTwoTo64) {
    text_.append(QByteArray::number(number, 'f', QLocale::FloatingPointShortest));
  } else {
    appendShortest(number);
  }
}

// The fewest digits that read back as the same double, laid out as Qt lays out its
// shortest general form (1e-05 but 0.0001; 9.3e+18 but 36893488147419103000). Written straight into the text,
// as hundreds of thousands of numbers must not cost an allocation each.
void JsonStreamWriter::appendShortest(double number) {
  char scientific[32];
  const auto end =
      std::to_chars(scientific, scientific + sizeof scientific, std::fabs(number), std::chars_format::scientific).ptr;
  // "d[.ddd]e<sign><exponent>"
  char digits[24];
  int count = 0;
  const char* at = scientific;
  for (; at < end && *at != 'e'; ++at) {
    if (*at != '.') digits[count++] = *at;
  }
  int exponent = 0;
  std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
  const int point = exponent + 1;  // digits before the decimal point

  // Qt's choice: the exponent form from the fourth zero after the decimal point on, and
  // for large numbers only when it is shorter, its decimal mark counted.
  const bool exponentForm = point <= 0 ? 1 - point > 4 : point - count > 4 + (count > 1 ? 1 : 0);
  if (number < 0) text_.append('-');
  if (exponentForm) {
    text_.append(digits[0]);
    if (count > 1) text_.append('.').append(digits + 1, count - 1);
    text_.append('e').append(exponent < 0 ? '-' : '+');
    if (std::abs(exponent) < 10) text_.append('0');
    char power[8];
    const auto written = std::to_chars(power, power + sizeof power, std::abs(exponent));
    text_.append(power, static_cast<int>(written.ptr - power));
  } else if (point <= 0) {
    text_.append("0.").append(QByteArray(-point, '0')).append(digits, count);
  } else if (point >= count) {
    text_.append(digits, count).append(QByteArray(point - count, '0'));
  } else {
    text_.append(digits, point).append('.').append(digits + point, count - point);
  }
}

void JsonStreamWriter::value(QString const& text) {
  separate();
  // Texts are few (names and types); Qt's own writer escapes them, so they read back
  // exactly as a document written by it would.
  const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  text_.append(quoted.constData() + 1, quoted.size() - 2);
}

}  // namespace vornsys
