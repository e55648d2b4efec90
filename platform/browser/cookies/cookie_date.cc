/*
 * Reads a date in loose form: the text is cut into tokens, each token goes to the first field
 * still open that it fits, and the finished fields are checked and turned into seconds. A token
 * parser answers false or nullopt for a misfit, and the token is then tried on the next field.
 * DaysFromCivil does the calendar arithmetic and relies on its caller for a valid month and day.
 */
#include "platform/browser/cookies/cookie_date.h"

#include <string>
#include <vector>

#include "platform/common/ascii.h"

namespace velto::browser {
namespace {

// The colon (0x3a) is left out on purpose of the ranges, so "08:49:37" stays one token, while the
// hyphens of "06-Nov-94" split it into three.
bool IsDelimiter(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b == 0x09 || (b >= 0x20 && b <= 0x2f) || (b >= 0x3b && b <= 0x40) ||
         (b >= 0x5b && b <= 0x60) || (b >= 0x7b && b <= 0x7e);
}

// 1*|max| digits at the start of |token|, and what follows them; nullopt
// when there are none, or more than |max|.
std::optional<int> LeadingDigits(std::string_view token,
                                 size_t min,
                                 size_t max,
                                 std::string_view* rest) {
  size_t count = 0;
  int value = 0;
  while (count < token.size() && IsAsciiDigit(token[count])) {
    value = value * 10 + (token[count] - '0');
    ++count;
    // Stopping inside the loop means at most one digit past |max| is read, so a long run of digits
    // cannot overflow |value|.
    if (count > max) {
      return std::nullopt;
    }
  }
  if (count < min) {
    return std::nullopt;
  }
  *rest = token.substr(count);
  return value;
}

// hms-time: 1*2DIGIT ":" 1*2DIGIT ":" 1*2DIGIT, then anything not a digit.
bool ParseTime(std::string_view token, int* hour, int* minute, int* second) {
  std::string_view rest;
  std::optional<int> h = LeadingDigits(token, 1, 2, &rest);
  if (!h || !rest.starts_with(":")) {
    return false;
  }
  // |rest| is both source and result here: the argument is cut from it before the call, and
  // LeadingDigits writes it only on success.
  std::optional<int> m = LeadingDigits(rest.substr(1), 1, 2, &rest);
  if (!m || !rest.starts_with(":")) {
    return false;
  }
  std::optional<int> s = LeadingDigits(rest.substr(1), 1, 2, &rest);
  if (!s || (!rest.empty() && IsAsciiDigit(rest[0]))) {
    return false;
  }
  *hour = *h;
  *minute = *m;
  *second = *s;
  return true;
}

// |min|*|max|DIGIT, then anything not a digit.
std::optional<int> ParseNumber(std::string_view token, size_t min, size_t max) {
  std::string_view rest;
  std::optional<int> value = LeadingDigits(token, min, max, &rest);
  if (!value || (!rest.empty() && IsAsciiDigit(rest[0]))) {
    return std::nullopt;
  }
  return value;
}

// Only the first three letters count, so "November" gives 11 as "nov" does.
std::optional<int> ParseMonth(std::string_view token) {
  static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr",
                                            "may", "jun", "jul", "aug",
                                            "sep", "oct", "nov", "dec"};
  if (token.size() < 3) {
    return std::nullopt;
  }
  for (int i = 0; i < 12; ++i) {
    if (EqualsIgnoringAsciiCase(token.substr(0, 3), kMonths[i])) {
      return i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

// Counts years from March, which puts the leap day last. For 1970-01-01 the year becomes 1969, era
// 4, year of era 369 and day of year 306; that makes day of era 135080, and 4 * 146097 + 135080 -
// 719468 is 0.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  // Subtracting 399 makes the division round down for negative years: -1 belongs to era -1, not 0.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto year_of_era = static_cast<unsigned>(year - era * 400);
  const unsigned day_of_year =
      (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + static_cast<int64_t>(day_of_era) - 719468;
}

std::optional<int64_t> ParseCookieDate(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsDelimiter(text[i])) {
      ++i;
    }
    const size_t start = i;
    while (i < text.size() && !IsDelimiter(text[i])) {
      ++i;
    }
    if (i > start) {
      tokens.push_back(text.substr(start, i - start));
    }
  }
  bool found_time = false;
  bool found_day = false;
  bool found_month = false;
  bool found_year = false;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int day = 0;
  int month = 0;
  int year = 0;
  // The order of the tries matters: in "06 Nov 94" the 06 is taken as the day, so 94 is left for
  // the year. A token that fits no open field, such as "Sun" or "GMT", is skipped.
  for (std::string_view token : tokens) {
    if (!found_time && ParseTime(token, &hour, &minute, &second)) {
      found_time = true;
      continue;
    }
    if (!found_day) {
      if (std::optional<int> value = ParseNumber(token, 1, 2)) {
        day = *value;
        found_day = true;
        continue;
      }
    }
    if (!found_month) {
      if (std::optional<int> value = ParseMonth(token)) {
        month = *value;
        found_month = true;
        continue;
      }
    }
    if (!found_year) {
      if (std::optional<int> value = ParseNumber(token, 2, 4)) {
        year = *value;
        found_year = true;
        continue;
      }
    }
  }
  // 94 becomes 1994 and 69 becomes 2069. A three-digit year stays as it is and fails the 1601
  // limit below.
  if (year >= 70 && year <= 99) {
    year += 1900;
  } else if (year >= 0 && year <= 69) {
    year += 2000;
  }
  // Refusing a date without a month here also keeps the index month - 1 below within the table.
  if (!found_time || !found_day || !found_month || !found_year || day < 1 ||
      day > 31 || year < 1601 || hour > 23 || minute > 59 || second > 59) {
    return std::nullopt;
  }
  // A day past its month's end (Feb 30) is no date either.
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30,
                                         31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDaysInMonth[month - 1] || (month == 2 && day == 29 && !leap)) {
    return std::nullopt;
  }
  // "06 Nov 1994 08:49:37" is day 9075, so 9075 * 86400 + 31777 = 784111777.
  return DaysFromCivil(year, month, day) * 86400 + int64_t{hour} * 3600 +
         int64_t{minute} * 60 + second;
}

}  // namespace velto::browser
