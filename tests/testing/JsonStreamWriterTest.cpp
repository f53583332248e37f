// The streaming writer the SPL-map dump uses must give the very text Qt's JSON writer
// gives for the same content, so a tool reading either sees one format.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdint>
#include <limits>

#include "testing/JsonStreamWriter.h"

namespace vornsys::testing {
namespace {

// Serializes the object with Qt in compact form, with no spaces or line breaks, which is the text
// each writer output below must equal byte for byte.
QByteArray QtText(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

TEST(JsonStreamWriterTest, NumbersAreWrittenAsQtWritesThem) {
  // The list covers signed zero, whole and fractional values, very large and very small
  // magnitudes, both infinities, NaN and the smallest denormal, so the writer must match Qt even
  // for non-finite and extreme values.
  const double numbers[] = {0.0,
                            -0.0,
                            3.0,
                            -5.0,
                            0.1,
                            1.0 / 3.0,
                            123456789012.5,
                            1e15,
                            9.3e18,
                            1e20,
                            18446744073709551616.0,
                            9007199254740993.0,
                            -9223372036854775808.0,
                            9223372036854775808.0,
                            1e-5,
                            1e-300,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min(),
                            36893488147419103232.0,
                            -18446744073709551616.0,
                            97.123456789};
  for (double number : numbers) {
    // A fresh writer for each number, so the text holds only this one-member object.
    JsonStreamWriter out;
    out.beginObject();
    out.key("v");
    out.value(number);
    out.endObject();
    // The streamed number is checked against the same number placed in a QJsonObject, so any
    // difference in digits, exponent form or sign shows up as a text mismatch.
    EXPECT_EQ(out.text(), QtText(QJsonObject{{"v", number}})) << "for " << number;
  }
}

TEST(JsonStreamWriterTest, ManyNumbersOfEveryMagnitudeAreWrittenAsQtWritesThem) {
  // Positions and levels of all sizes, whole and fractional, from a fixed sequence.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  // A xorshift step over a 64-bit state: the same seed gives the same 20000 numbers on every run,
  // so a failure can be reproduced.
  const auto next = [&] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    // The remainder is 0 to 2000000, so the mantissa runs from -1000 to 1000 in steps of 0.001;
    // e.g. a remainder of 1500000 gives 1500 - 1000 = 500.0.
    const double mantissa = double(next() % 2000001) / 1000.0 - 1000.0;
    // The exponent runs from -30 to 30; with the mantissa 500.0 above, a remainder of 33 gives
    // exponent 3 and the number 500000.
    const int exponent = int(next() % 61) - 30;
    double number = mantissa * std::pow(10.0, exponent);
    // Every third number is made whole, so whole values of every size are tested as well.
    if (i % 3 == 0) number = std::round(number);
    // Every seventh number becomes an integer of at most 53 bits, which a double holds exactly,
    // scaled by 2 to a power from 0 to 39. This runs after the rounding, so at i = 0, 21, 42 and
    // so on it replaces the rounded value.
    if (i % 7 == 0) number = std::ldexp(double(next() >> 11), int(next() % 40));
    JsonStreamWriter out;
    out.beginArray();
    out.value(number);
    out.endArray();
    // ASSERT rather than EXPECT, so the test stops at the first mismatch instead of reporting
    // thousands of them.
    ASSERT_EQ(out.text(), QJsonDocument(QJsonArray{number}).toJson(QJsonDocument::Compact)) << number;
  }
}

TEST(JsonStreamWriterTest, TextsAreEscapedAsQtEscapesThem) {
  // Both a null QString and an empty literal are included, since the writer must give Qt's text
  // for each.
  const QString texts[] = {QString(),
                           QStringLiteral(""),
                           QStringLiteral("Floor 1"),
                           QStringLiteral("quote \" backslash \\ slash /"),
                           QStringLiteral("tab\tline\nreturn\rform\fback\b"),
                           QString(QChar(1)) + QChar(31) + QChar(127),
                           QString::fromUtf8("Bühne – Parkett \xF0\x9F\x8E\xB5")};
  for (const QString& text : texts) {
    JsonStreamWriter out;
    out.beginObject();
    out.key("name");
    out.value(text);
    out.endObject();
    EXPECT_EQ(out.text(), QtText(QJsonObject{{"name", text}})) << text.toStdString();
  }
}

TEST(JsonStreamWriterTest, NestedObjectsAndArraysMatchQtsDocument) {
  // The shape of an SPL dump: empty and filled arrays, objects with and without members.
  JsonStreamWriter out;
  // QJsonObject keeps its keys sorted, so this test matches Qt only because the keys are written
  // here in sorted order ("destination" before "points", "spl" before "x").
  out.beginObject();
  out.key("pairings");
  out.beginArray();
  out.beginObject();
  out.key("type");
  out.value(QStringLiteral("Surface"));
  out.endObject();
  out.beginObject();
  out.key("destination");
  out.value(QStringLiteral("plan"));
  out.key("points");
  out.beginArray();
  out.endArray();
  out.endObject();
  out.beginObject();
  out.key("points");
  out.beginArray();
  for (int i = 0; i < 3; ++i) {
    out.beginObject();
    out.key("spl");
    out.value(90.5 - i);
    out.key("x");
    out.value(i * 0.5);
    out.endObject();
  }
  out.endArray();
  out.endObject();
  out.beginObject();
  out.endObject();
  out.endArray();
  out.endObject();

  QJsonArray points;
  // The three points are spl 90.5, 89.5, 88.5 with x 0, 0.5, 1, which mixes fractional and whole
  // numbers.
  for (int i = 0; i < 3; ++i) points.append(QJsonObject{{"spl", 90.5 - i}, {"x", i * 0.5}});
  const QJsonObject expected{{"pairings", QJsonArray{QJsonObject{{"type", "Surface"}},
                                                     QJsonObject{{"destination", "plan"}, {"points", QJsonArray{}}},
                                                     QJsonObject{{"points", points}}, QJsonObject{}}}};
  EXPECT_EQ(out.text(), QtText(expected));
}

}  // namespace
}  // namespace vornsys::testing
