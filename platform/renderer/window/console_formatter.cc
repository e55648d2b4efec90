/*
 * Builds the text of one console call by walking its arguments left to right. Format hands a
 * leading string to Substitute, which advances a shared index past the arguments it takes, and
 * Join writes what is left after that index. Both write values through ShortForm, where
 * AppendShortForm and AppendArray call each other under one Walk that bounds nesting and size.
 * Conversions go through the core and may run the page's code. Install has to come before the
 * page's scripts, and Shutdown lets go of the two functions it kept.
 */
#include "platform/renderer/window/console_formatter.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/common/thread_check.h"
#include "platform/renderer/window/window_core.h"

namespace velto::renderer {
namespace {

// As Chromium bounds the arrays it writes out: nesting, and items in all.
constexpr size_t kMaxArrayDepth = 32;
// The budget is for one argument, not the whole line: ShortForm starts a new Walk each time, so
// two huge arrays may each write this many items.
constexpr size_t kMaxArrayItems = 10000;

// Classes whose String() is what a reader wants, where "[object Error]"
// would say nothing.
bool ReadsAsString(std::u16string_view class_string) {
  static constexpr std::array<std::u16string_view, 7> kClasses = {
      u"[object Error]",  u"[object RegExp]",  u"[object String]",
      u"[object Number]", u"[object Boolean]", u"[object Symbol]",
      u"[object BigInt]"};
  for (std::u16string_view name : kClasses) {
    if (class_string == name) {
      return true;
    }
  }
  return false;
}

}  // namespace

ConsoleFormatter::ConsoleFormatter(WindowCore* core) : core_(core) {}

ConsoleFormatter::~ConsoleFormatter() = default;

void ConsoleFormatter::Install(CefRefPtr<CefV8Value> global) {
  parse_int_ = global->GetValue("parseInt");
  parse_float_ = global->GetValue("parseFloat");
}

void ConsoleFormatter::Shutdown() {
  parse_int_ = nullptr;
  parse_float_ = nullptr;
}

std::u16string ConsoleFormatter::Format(const CefV8ValueList& arguments,
                                        size_t first) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  // With nothing at |first|, Join finds nothing either and the line is empty.
  if (first >= arguments.size() || !arguments[first]->IsString()) {
    return Join(arguments, first);
  }
  // Index of the first argument no directive has taken. For ("%s=%d", "a", "7", "x") Substitute
  // leaves it at 3, so the line is "a=7" and then " x".
  size_t next = first + 1;
  std::u16string line = Substitute(
      arguments[first]->GetStringValue().ToString16(), arguments, &next);
  if (next < arguments.size()) {
    line += u' ';
    line += Join(arguments, next);
  }
  return line;
}

std::u16string ConsoleFormatter::Join(const CefV8ValueList& arguments,
                                      size_t first) {
  VELTO_DCHECK_CURRENTLY_ON(TID_RENDERER);
  std::u16string line;
  for (size_t i = first; i < arguments.size(); ++i) {
    if (i > first) {
      line += u' ';
    }
    line += ShortForm(arguments[i]);
  }
  return line;
}

std::u16string ConsoleFormatter::Substitute(const std::u16string& format,
                                            const CefV8ValueList& arguments,
                                            size_t* next) {
  std::u16string out;
  out.reserve(format.size());
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    // A percent sign that ends the format has no directive after it and is copied as it is.
    if (c != u'%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    const char16_t directive = format[i + 1];
    if (directive == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    const bool known = std::u16string_view(u"sdifoOc").find(directive) !=
                       std::u16string_view::npos;
    // Only the percent sign is written here; the next turn of the loop copies the letter, so "%x"
    // stays "%x" and no argument is used up.
    if (!known || *next >= arguments.size()) {
      out += c;
      continue;
    }
    const CefRefPtr<CefV8Value>& argument = arguments[(*next)++];
    ++i;
    switch (directive) {
      case u's':
        out += core_->Stringify(argument);
        break;
      case u'd':
      case u'i':
        // The explicit radix keeps parseInt from detecting a hexadecimal prefix: "0x1f" reads as
        // 0, not 31.
        out += ParsedNumber(parse_int_, {argument, CefV8Value::CreateInt(10)});
        break;
      case u'f':
        out += ParsedNumber(parse_float_, {argument});
        break;
      case u'o':
      case u'O':
        out += ShortForm(argument);
        break;
      default:  // %c: the page's CSS, which nothing here shows.
        break;
    }
  }
  return out;
}

std::u16string ConsoleFormatter::ParsedNumber(
    const CefRefPtr<CefV8Value>& parse,
    const CefV8ValueList& arguments) {
  CefRefPtr<CefV8Value> number;
  const CefRefPtr<ScriptContext>& context = core_->context();
  // After Shutdown, or with no context, there is nothing to call, and the directive reads the same
  // as a failed conversion.
  if (!parse || !context ||
      !context->Call(parse, CefV8Value::CreateUndefined(), arguments, &number,
                     nullptr, nullptr)) {
    return u"NaN";
  }
  return core_->Stringify(number);
}

std::u16string ConsoleFormatter::ShortForm(const CefRefPtr<CefV8Value>& value) {
  Walk walk{.arrays = {}, .items_left = kMaxArrayItems};
  std::u16string out;
  AppendShortForm(value, &walk, &out);
  return out;
}

void ConsoleFormatter::AppendShortForm(const CefRefPtr<CefV8Value>& value,
                                       Walk* walk,
                                       std::u16string* out) {
  if (!value) {
    return;
  }
  if (value->IsString()) {
    *out += value->GetStringValue().ToString16();
    return;
  }
  // Tested before the object branch, since an array is an object too and would otherwise be
  // written as its class.
  if (value->IsArray()) {
    AppendArray(value, walk, out);
    return;
  }
  // Functions and dates are objects as well, but skip the class test to reach Stringify below. An
  // object whose class can't be had falls through to it too.
  if (value->IsObject() && !value->IsFunction() && !value->IsDate()) {
    const std::optional<std::u16string> class_string =
        core_->ObjectToString(value);
    if (class_string && !ReadsAsString(*class_string)) {
      *out += *class_string;
      return;
    }
  }
  *out += core_->Stringify(value);
}

void ConsoleFormatter::AppendArray(const CefRefPtr<CefV8Value>& array,
                                   Walk* walk,
                                   std::u16string* out) {
  // Only the arrays now open are compared, not every one seen: with a = [1], [a, a] still writes
  // "1,1", while an array that contains itself stops here.
  for (const CefRefPtr<CefV8Value>& outer : walk->arrays) {
    if (outer->IsSame(array)) {
      return;
    }
  }
  if (walk->arrays.size() >= kMaxArrayDepth) {
    return;
  }
  walk->arrays.push_back(array);
  // Read once, before any item is written, because writing an item can run page code that changes
  // the array.
  const int length = array->GetArrayLength();
  for (int i = 0; i < length; ++i) {
    if (i > 0) {
      *out += u',';
    }
    // Checked after the comma, so a cut array ends in ",...". An array of exactly the limit ends
    // without the dots, as the loop is over before this is reached.
    if (walk->items_left == 0) {
      // A line that says it stops, rather than an array of millions.
      *out += u"...";
      break;
    }
    // Empty items and nested arrays count as well, so a long run of nulls is bounded too.
    --walk->items_left;
    CefRefPtr<CefV8Value> item = array->GetValue(i);
    // The comma is already out, so [1, null, 3] reads "1,,3".
    if (item && !item->IsNull() && !item->IsUndefined()) {
      AppendShortForm(item, walk, out);
    }
  }
  // Reached after the break as well, which keeps the stack equal to the arrays still open for the
  // siblings that follow.
  walk->arrays.pop_back();
}

}  // namespace velto::renderer
