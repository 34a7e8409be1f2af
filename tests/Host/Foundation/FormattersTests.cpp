// Dates in fixed patterns and localised styles, decimal numbers and byte counts, in the C locale
// and a comma-decimal German locale; the C library's own locale never changes what is written.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Host/Foundation/DateFormatter.h"
#include "Host/Foundation/Locale.h"

using Foundation::ByteCountString;
using Foundation::Date;
using Foundation::DateFormatter;
using Foundation::FormatDecimal;
using Foundation::Locale;
using Foundation::ParseDecimal;

namespace {

// Text between single quotes is literal, so the dashes, colons and spaces stand for themselves.
// The Z at the end is outside the quotes and is the zone field, written like +0100.
constexpr const char* kStoredPattern = "yyyy'-'MM'-'dd' 'HH':'mm':'ss' 'Z";

// Puts the C library in a comma-decimal locale for the test's life, when one can be had.
class CommaLocale {
 public:
  // setlocale returns null for a locale that is not installed, so the names are tried in turn.
  // When none is there the C library's locale stays as it was, and the tests still run, but
  // without the comma.
  CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
  }
  // Goes back to "C", the locale every C program starts in, not to whatever was set before the
  // object was made.
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

TEST(DateFormatter, StoredDateTextsReadAndWriteInEveryLocale) {
  struct Case {
    const char* text;
    double seconds;
    const char* written;  // with the zone at +01:00; nullptr: the text itself
  };
  // Several rows name one instant: 13:04:05 less 1 hour and 07:34:05 plus 4 hours 30 are both
  // 12:04:05 UTC. The last row means 11:04:05 UTC, so its value is 3600 lower. The 2000 row is the
  // last second of 29 February in UTC, though its local date is already 1 March.
  const Case cases[] = {
      {"2014-03-05 13:04:05 +0100", 1394021045, nullptr},
      {"2014-03-05 12:04:05 +0000", 1394021045, "2014-03-05 13:04:05 +0100"},
      {"2014-03-05 07:34:05 -0430", 1394021045, "2014-03-05 13:04:05 +0100"},
      {"2000-03-01 00:59:59 +0100", 951868799, nullptr},
      {"2014-03-05 12:04:05 GMT", 1394021045, "2014-03-05 13:04:05 +0100"},
      {"2014-03-05 12:04:05 +01:00", 1394017445, "2014-03-05 12:04:05 +0100"},
  };
  CommaLocale comma;  // the C library's locale must not matter
  for (const char* localeName : {"C", "de_DE"}) {
    DateFormatter formatter(kStoredPattern, Locale(localeName));
    // The fixed offset makes the written text independent of the machine's zone. On reading, the
    // offset inside the text decides, so "+0000" comes back as the same instant written one hour
    // later with "+0100".
    formatter.SetTimeZoneOffset(3600);
    for (const auto& c : cases) {
      auto date = formatter.DateFromString(c.text);
      ASSERT_TRUE(date) << localeName << ": " << c.text;
      EXPECT_EQ(date->secondsSince1970, c.seconds) << localeName << ": " << c.text;
      EXPECT_EQ(formatter.StringFromDate(*date), c.written ? c.written : c.text) << localeName;
    }
    // The whole text must match the pattern, zone included and with nothing after it. Values out
    // of range are refused, not carried over: 30 February does not become 2 March, and hour 24
    // does not become the next day.
    for (const char* bad : {"", "2014-03-05 13:04:05", "2014-03-05 13:04:05 +0100 trailing", "2014-02-30 10:00:00 +0000",
                            "2014-13-01 10:00:00 +0000", "2014-03-05 24:00:00 +0000", "2014/03/05 13:04:05 +0100",
                            "2014-03-05 13:04:05 +2500"}) {
      EXPECT_FALSE(formatter.DateFromString(bad)) << localeName << ": \"" << bad << "\"";
    }
  }
}

TEST(DateFormatter, TheWrittenFormOfTheProjectDatabaseReadsInTheLocalZone) {
  // The project rows are written with strftime("%F %T %z") in the local zone.
  const char* old = std::getenv("TZ");
  // A copy is needed, since the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  // The rule is spelled out in the variable: one hour ahead of UTC in winter, two from the last
  // Sunday of March to the last Sunday of October. So no zone database is needed. The tzset call
  // makes the C library take up the change.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  // This is midnight UTC on 2024-07-01, so the local text reads 02:00:00 +0200.
  const time_t when = 1719792000;  // summer: +0200
  struct tm local;
  localtime_r(&when, &local);
  char written[64];
  std::strftime(written, sizeof written, "%F %T %z", &local);
  DateFormatter formatter(kStoredPattern);
  auto date = formatter.DateFromString(written);
  ASSERT_TRUE(date) << written;
  EXPECT_EQ(date->secondsSince1970, 1719792000.0);
  EXPECT_EQ(formatter.StringFromDate(*date), written);
  // The same formatter wrote +0200 for July just above. Without a fixed offset, the zone is worked
  // out for the date being written and not once for the formatter.
  EXPECT_EQ(formatter.StringFromDate(Date{1394021045}), "2014-03-05 13:04:05 +0100") << "winter: +0100";
  DateFormatter noZone("yyyy-MM-dd HH:mm");
  EXPECT_EQ(noZone.DateFromString("2024-07-01 02:00")->secondsSince1970, 1719792000.0) << "read in the local zone";
  // A variable that was unset has to be unset again, because an empty TZ is a different state from
  // none. The last tzset brings the C library back in step.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(DateFormatter, LocalisedStylesAndOtherPatterns) {
  const Date date{1394021045};  // 2014-03-05 12:04:05 UTC, a Wednesday
  struct Case {
    const char* locale;
    DateFormatter::Style dateStyle, timeStyle;
    const char* text;
  };
  using S = DateFormatter::Style;
  const Case cases[] = {
      {"C", S::Short, S::Short, "3/5/14, 12:04 PM"},
      {"en_US", S::Medium, S::Short, "Mar 5, 2014, 12:04 PM"},
      {"en_US", S::Long, S::None, "March 5, 2014"},
      {"en_US", S::None, S::Medium, "12:04:05 PM"},
      {"de_DE", S::Short, S::Short, "05.03.14, 12:04"},
      {"de_DE", S::Medium, S::Short, "05.03.2014, 12:04"},
      {"de_DE", S::Long, S::None, "5. März 2014"},
      {"fr_FR", S::Medium, S::Short, "5 mars 2014 12:04"},
      {"xx_YY", S::Short, S::None, "3/5/14"},
  };
  for (const auto& c : cases) {
    DateFormatter formatter;
    formatter.SetLocale(Locale(c.locale));
    // Offset zero keeps the expected texts in UTC, whatever zone the machine is in.
    formatter.SetTimeZoneOffset(0);
    formatter.SetDateStyle(c.dateStyle);
    formatter.SetTimeStyle(c.timeStyle);
    EXPECT_EQ(formatter.StringFromDate(date), c.text) << c.locale;
    auto back = formatter.DateFromString(c.text);
    ASSERT_TRUE(back) << c.locale << ": " << c.text;
    if (c.dateStyle == S::None) continue;  // a time alone reads as that time on 1970-01-01
    // Reading back loses what the style did not write. A short time drops the seconds, so 12:04:05
    // comes back 5 seconds early. A date alone comes back as midnight, 43445 seconds early, which
    // is within a day. The result may never be later than the original.
    const double precision = c.timeStyle == S::Medium ? 1 : c.timeStyle == S::Short ? 60 : 86400;
    EXPECT_LE(date.secondsSince1970 - back->secondsSince1970, precision) << c.locale;
    EXPECT_GE(date.secondsSince1970 - back->secondsSince1970, 0) << c.locale;
  }

  DateFormatter wide("EEEE, d MMMM yyyy 'at' h:mm:ss.SSS a ZZZZZ", Locale("en"));
  // The offset is minus 5 hours 30, or -19800 seconds, which turns 12:04:05.25 UTC into
  // 6:34:05.250 AM.
  wide.SetTimeZoneOffset(-5 * 3600 - 1800);
  EXPECT_EQ(wide.StringFromDate(Date{1394021045.25}), "Wednesday, 5 March 2014 at 6:34:05.250 AM -05:30");
  // Names of days and months and the AM mark are read without regard to case.
  EXPECT_EQ(wide.DateFromString("wednesday, 5 march 2014 at 6:34:05.250 am -05:30")->secondsSince1970, 1394021045.25);
  // With no separators, each field must stop at its own width when read: yyyy takes four digits
  // and the others two.
  DateFormatter compact("yyyyMMddHHmmss", Locale("C"));
  compact.SetTimeZoneOffset(0);
  EXPECT_EQ(compact.DateFromString("20140305120405")->secondsSince1970, 1394021045);
  EXPECT_EQ(compact.StringFromDate(Date{1394021045}), "20140305120405");
  // A doubled quote stands for one apostrophe, both outside a quoted run, as around yy, and inside
  // one, as in o'clock.
  DateFormatter quoted("''yy'' 'o''clock' H", Locale("C"));
  quoted.SetTimeZoneOffset(0);
  EXPECT_EQ(quoted.StringFromDate(Date{1394021045}), "'14' o'clock 12");
}

TEST(NumberFormatter, DecimalStyleInTheCAndGermanLocales) {
  struct Case {
    double value;
    int minDigits, maxDigits;
    const char* c;
    const char* german;
  };
  // Rounding comes before grouping and the sign: -999.9996 at three digits becomes -1000, written
  // "-1,000", and -0.0001 becomes a zero without a minus. Zeros at the end are dropped down to
  // minDigits, so 1234.5 keeps "50" when two digits are demanded.
  const Case cases[] = {
      {0, 0, 3, "0", "0"},
      {0.5, 0, 3, "0.5", "0,5"},
      {1234567.891, 0, 3, "1,234,567.891", "1.234.567,891"},
      {1234.5, 2, 2, "1,234.50", "1.234,50"},
      {-999.9996, 0, 3, "-1,000", "-1.000"},
      {-0.0001, 0, 3, "0", "0"},
      {100, 0, 0, "100", "100"},
      {2.675, 0, 2, "2.67", "2,67"},  // 2.675 is stored just below its text
  };
  CommaLocale comma;
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDecimal(c.value, Locale("C"), c.minDigits, c.maxDigits), c.c) << c.value;
    EXPECT_EQ(FormatDecimal(c.value, Locale("de_DE"), c.minDigits, c.maxDigits), c.german) << c.value;
  }
  EXPECT_EQ(ParseDecimal("1,234.5", Locale("C")), 1234.5);
  EXPECT_EQ(ParseDecimal("1.234,5", Locale("de_DE")), 1234.5);
  EXPECT_EQ(ParseDecimal("-0,25", Locale("de")), -0.25);
  EXPECT_EQ(ParseDecimal("12", Locale("de")), 12.0);
  // The comma is not the decimal mark in this locale. The check leaves open whether the text is
  // refused or read as another number; it just must not be 1.5.
  EXPECT_FALSE(ParseDecimal("1,5", Locale("C")) == 1.5);
  EXPECT_FALSE(ParseDecimal("", Locale("C")));
  EXPECT_FALSE(ParseDecimal("1.5x", Locale("C")));
  EXPECT_FALSE(ParseDecimal("1.2.3", Locale("C")));
}

TEST(ByteCountFormatter, FileStyleWithDecimalUnitsAtTheUnitBoundaries) {
  struct Case {
    int64_t bytes;
    const char* english;
    const char* german;
  };
  // Units step by 1000. KB is written without decimals, MB with up to one and GB with up to two,
  // and zeros at the end are dropped. The unit must fit the rounded number: 999999 bytes would
  // round to 1000 KB and so become 1 MB, and 999950000 would round to 1000.0 MB and become 1 GB.
  // 1250000 is exactly 1.25 MB and goes to the even digit, 1.2.
  const Case cases[] = {
      {0, "Zero KB", "Null KB"},
      {1, "1 byte", "1 Byte"},
      {2, "2 bytes", "2 Bytes"},
      {999, "999 bytes", "999 Bytes"},
      {1000, "1 KB", "1 KB"},
      {1499, "1 KB", "1 KB"},
      {1501, "2 KB", "2 KB"},
      {999499, "999 KB", "999 KB"},
      {999999, "1 MB", "1 MB"},
      {1000000, "1 MB", "1 MB"},
      {1500000, "1.5 MB", "1,5 MB"},
      {1250000, "1.2 MB", "1,2 MB"},
      {999950000, "1 GB", "1 GB"},
      {1234567890, "1.23 GB", "1,23 GB"},
      {2000000000, "2 GB", "2 GB"},
      {1000000000000, "1 TB", "1 TB"},
      {-1500000, "-1.5 MB", "-1,5 MB"},
      {INT64_MAX, "9.22 EB", "9,22 EB"},
  };
  CommaLocale comma;
  for (const auto& c : cases) {
    EXPECT_EQ(ByteCountString(c.bytes, Locale("C")), c.english) << c.bytes;
    EXPECT_EQ(ByteCountString(c.bytes, Locale("de_DE.UTF-8")), c.german) << c.bytes;
  }
  EXPECT_EQ(ByteCountString(1500000), "1.5 MB") << "the tests run in C.UTF-8";
}

TEST(Locale, NamesAndTheCurrentLocale) {
  // The plain C locale is treated as English with an identifier of its own. In other names a dash
  // becomes an underscore, and the encoding and the part after "@" do not count towards the
  // language.
  EXPECT_EQ(Locale("C").Identifier(), "en_US_POSIX");
  EXPECT_EQ(Locale("POSIX").Language(), "en");
  EXPECT_EQ(Locale("de-AT").Identifier(), "de_AT");
  EXPECT_EQ(Locale("de_AT.UTF-8@euro").Language(), "de");
  EXPECT_STREQ(Locale("de_CH").DecimalSeparator(), ",");
  EXPECT_EQ(Locale::Current().Identifier(), "en_US_POSIX") << "the tests run in C.UTF-8";
}

}  // namespace
