#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace vornsys {

// Writes compact JSON text piece by piece into one buffer, in the form Qt's JSON writer
// gives (numbers in their shortest form, an integral value without a fraction, anything
// not finite as null, strings escaped alike), so a dump of hundreds of thousands of points
// needs no document of its own in memory. The caller writes an object's keys in ascending
// order, as Qt keeps them.
class JsonStreamWriter {
 public:
  JsonStreamWriter() = default;

  // Room for that many more bytes, so a long dump is not copied as it grows.
  void reserveMore(int bytes) { text_.reserve(text_.size() + bytes); }

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next member of the open object.
  void key(const char* name);

  void value(double number);
  void value(QString const& text);

  // Every opened object and array must be closed.
  const QByteArray& text() const { return text_; }

 private:
  void separate();
  void appendShortest(double number);
  void open(char bracket);
  void close(char bracket);

  QByteArray text_;
  // Per open object or array: whether it holds a value yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
};

}  // namespace vornsys
