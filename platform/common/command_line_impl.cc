// CefCommandLine parsed as Chromium parses a command line on Windows.
#include "platform/common/command_line_impl.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "platform/common/ascii.h"
#include "platform/common/mutex.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_annotations.h"

namespace velto {
namespace {

constexpr char16_t kSwitchTerminator[] = u"--";

// What the start-up code received; the generation is bumped by each
// SetProcessArgv so that the global command line is rebuilt.
struct ProcessArgvState {
  Mutex mutex;
  std::vector<std::string> argv GUARDED_BY(mutex);
  int generation GUARDED_BY(mutex) = 0;
};

ProcessArgvState& ArgvState() {
  // Built on first use, so it is ready even for a caller that runs during static initialization.
  static ProcessArgvState state;
  return state;
}

// The command line CefCommandLine::GetGlobalCommandLine hands out, and the
// generation of the arguments it was built from.
struct GlobalCommandLineState {
  Mutex mutex;
  CefRefPtr<CefCommandLine> command_line GUARDED_BY(mutex);
  // The recorded generation counts up from 0, so -1 matches none of them.
  int generation GUARDED_BY(mutex) = -1;
};

bool IsWhitespace(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
         c == '\f';
}

// CommandLineToArgvW ends an argument only at a space or a tab; other
// whitespace (a newline, say) is part of it.
bool IsArgumentSeparator(char16_t c) {
  return c == ' ' || c == '\t';
}

std::u16string Trim(const std::u16string& s) {
  size_t b = 0, e = s.size();
  // On a string of whitespace alone |b| reaches |e|, the second loop does nothing and the result
  // is empty.
  while (b < e && IsWhitespace(s[b]))
    ++b;
  while (e > b && IsWhitespace(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

size_t SwitchPrefixLength(const std::u16string& s) {
  if (s.size() >= 2 && s[0] == '-' && s[1] == '-')
    return 2;
  if (!s.empty() && s[0] == '-')
    return 1;
  return 0;
}

// Chromium's IsSwitch: |switch_string| keeps its prefix.
bool IsSwitch(const std::u16string& s,
              std::u16string* switch_string,
              std::u16string* switch_value) {
  switch_string->clear();
  switch_value->clear();
  const size_t prefix = SwitchPrefixLength(s);
  // A bare "-" or "--" is all prefix and no name, so it is not a switch.
  if (prefix == 0 || prefix == s.size())
    return false;
  // The first '=' splits: "--a=b=c" gives "--a" and "b=c". Without one, substr takes the whole
  // string and the value stays empty.
  const size_t eq = s.find(u'=');
  *switch_string = s.substr(0, eq);
  if (eq != std::u16string::npos)
    *switch_value = s.substr(eq + 1);
  return true;
}

// Quoting that CommandLineToArgvW undoes.
std::u16string Quote(const std::u16string& arg, bool quote_empty) {
  // An empty argument needs "" to be read back at all, whereas an empty switch name or value is
  // simply written as nothing.
  if (arg.empty())
    return quote_empty ? u"\"\"" : u"";
  if (arg.find_first_of(u" \t\"") == std::u16string::npos)
    return arg;
  std::u16string out = u"\"";
  for (size_t i = 0; i < arg.size(); ++i) {
    if (arg[i] == '\\') {
      size_t end = i + 1;
      while (end < arg.size() && arg[end] == '\\')
        ++end;
      size_t count = end - i;
      if (end == arg.size() || arg[end] == '"')
        count *= 2;
      out.append(count, u'\\');
      // The loop's own increment then lands on the first character after the run.
      i = end - 1;
    } else if (arg[i] == '"') {
      out += u"\\\"";
    } else {
      out.push_back(arg[i]);
    }
  }
  out.push_back('"');
  return out;
}

// The program reads back by other rules: quotes only group and backslashes
// are literal (a file name cannot hold a quote). An empty one is written as
// "" when more follows, or the first argument would read back as the program.
std::u16string QuoteProgram(const std::u16string& program, bool more) {
  if (program.empty())
    return more ? u"\"\"" : u"";
  if (program.find_first_of(u" \t") == std::u16string::npos)
    return program;
  return u"\"" + program + u"\"";
}

// Splits a command line as CommandLineToArgvW does.
std::vector<std::u16string> SplitCommandLine(const std::u16string& s) {
  std::vector<std::u16string> argv;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && IsArgumentSeparator(s[i]))
    ++i;
  // The program: quotes group, backslashes are literal.
  {
    std::u16string program;
    bool quoted = false;
    for (; i < n; ++i) {
      if (s[i] == '"') {
        quoted = !quoted;
      } else if (!quoted && IsArgumentSeparator(s[i])) {
        break;
      } else {
        program.push_back(s[i]);
      }
    }
    // Pushed even when empty, so that element 0 is the program and the arguments start at 1.
    argv.push_back(std::move(program));
  }
  while (true) {
    while (i < n && IsArgumentSeparator(s[i]))
      ++i;
    if (i >= n)
      break;
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || !IsArgumentSeparator(s[i]))) {
      if (s[i] == '\\') {
        size_t end = i;
        while (end < n && s[end] == '\\')
          ++end;
        const size_t count = end - i;
        if (end < n && s[end] == '"') {
          // Each pair of backslashes before a quote stands for one. Three and a quote give one
          // backslash and a literal quote; two and a quote give one backslash and a quote that
          // opens or closes a group.
          arg.append(count / 2, u'\\');
          if (count % 2) {
            arg.push_back('"');
            i = end + 1;
          } else {
            i = end;  // the quote toggles below
          }
        } else {
          arg.append(count, u'\\');
          i = end;
        }
      } else if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes is a literal quote
          i += 2;
        } else {
          // The quote itself is dropped and does not end the argument: a"b c"d reads as ab cd.
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(s[i]);
        ++i;
      }
    }
    argv.push_back(std::move(arg));
  }
  return argv;
}

std::vector<std::string> ReadProcSelfCmdline() {
  std::vector<std::string> argv;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)),
                  std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos)
      end = all.size();
    argv.push_back(all.substr(start, end - start));
    // Two NULs in a row yield an empty argument, while the NUL that ends the data puts |start| at
    // the size and adds none.
    start = end + 1;
  }
  return argv;
}

}  // namespace

void SetProcessArgv(std::vector<std::string> argv) {
  ProcessArgvState& state = ArgvState();
  MutexLock lock(&state.mutex);
  state.argv = std::move(argv);
  ++state.generation;
}

std::vector<std::string> ProcessArgv() {
  ProcessArgvState& state = ArgvState();
  MutexLock lock(&state.mutex);
  return state.argv;
}

CommandLineImpl::CommandLineImpl(const std::vector<std::string>& argv,
                                 bool read_only) {
  std::vector<std::u16string> wide;
  wide.reserve(argv.size());
  for (const std::string& a : argv)
    wide.push_back(UTF8ToUTF16(a));
  // Init does not look at read_only_; the public methods that modify the object do.
  Init(wide);
  read_only_ = read_only;
}

void CommandLineImpl::Init(const std::vector<std::u16string>& argv) {
  // There is a program entry even for an empty |argv|, because other methods use argv_[0] without
  // checking.
  argv_.assign(1, argv.empty() ? std::u16string() : Trim(argv[0]));
  begin_args_ = 1;
  switches_.clear();
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::u16string arg = Trim(argv[i]);
    std::u16string switch_string, switch_value;
    // Once "--" is met this stays false, so everything after it is an argument. The "--" itself is
    // kept in argv_ as well.
    parse_switches &= arg != kSwitchTerminator;
    if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
      // Switches move ahead of the arguments: app x --a y is stored as app, --a, x, y with
      // begin_args_ at 2.
      AppendSwitchInternal(switch_string, switch_value);
    } else {
      argv_.push_back(arg);
    }
  }
}

void CommandLineImpl::AppendSwitchInternal(const std::u16string& switch_string,
                                           const std::u16string& value) {
  // Only the name is folded to lower case; the value keeps its case.
  std::u16string combined = ToLowerAscii(switch_string);
  const size_t prefix = SwitchPrefixLength(combined);
  // The key has no prefix, and a repeat overwrites the value while argv_ gains another entry.
  // After --a=1 --a=2 the map holds 2 and argv_ holds both.
  switches_[combined.substr(prefix)] = value;
  if (prefix == 0)
    combined.insert(0, u"--");
  // Without a value the '=' goes, unless the switch would then read back as
  // something else: a bare "-" is an argument, a bare "--" the terminator,
  // and whitespace at the end of a name is trimmed off.
  const bool keep_separator = combined.size() == SwitchPrefixLength(combined) ||
                              IsWhitespace(combined.back());
  if (!value.empty() || keep_separator) {
    combined.push_back('=');
    combined += value;
  }
  // Inserting at begin_args_ keeps switches in the order they were added and ahead of any "--",
  // after which they would read back as arguments.
  argv_.insert(argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_),
               std::move(combined));
  ++begin_args_;
}

bool CommandLineImpl::IsValid() {
  return true;
}
bool CommandLineImpl::IsReadOnly() {
  return read_only_;
}

CefRefPtr<CefCommandLine> CommandLineImpl::Copy() {
  // read_only_ is not carried over, so a copy of the global command line can be modified.
  CefRefPtr<CommandLineImpl> copy = new CommandLineImpl();
  copy->argv_ = argv_;
  copy->begin_args_ = begin_args_;
  copy->switches_ = switches_;
  return copy;
}

void CommandLineImpl::InitFromArgv(int argc, const char* const* argv) {
  if (read_only_)
    return;
  std::vector<std::u16string> args;
  // A null |argv| gives no entries and a null element becomes an empty string.
  for (int i = 0; argv && i < argc; ++i)
    args.push_back(argv[i] ? UTF8ToUTF16(argv[i]) : std::u16string());
  Init(args);
}

void CommandLineImpl::InitFromString(const CefString& command_line) {
  if (read_only_)
    return;
  const std::u16string text = Trim(command_line.ToString16());
  if (text.empty()) {
    Init({});
    return;
  }
  Init(SplitCommandLine(text));
}

void CommandLineImpl::Reset() {
  if (read_only_)
    return;
  // One empty entry stays in place, since GetProgram and GetCommandLineString read argv_[0]
  // unconditionally.
  argv_.assign(1, std::u16string());
  begin_args_ = 1;
  switches_.clear();
}

void CommandLineImpl::GetArgv(std::vector<CefString>& argv) {
  argv.clear();
  for (const std::u16string& a : argv_)
    argv.emplace_back(a);
}

CefString CommandLineImpl::GetCommandLineString() {
  std::u16string out = QuoteProgram(argv_[0], argv_.size() > 1);
  bool parse_switches = true;
  for (size_t i = 1; i < argv_.size(); ++i) {
    const std::u16string& arg = argv_[i];
    std::u16string switch_string, switch_value;
    // Follows the same terminator rule as Init, so entries after "--" are quoted whole rather than
    // split at '='.
    parse_switches &= arg != kSwitchTerminator;
    out.push_back(' ');
    if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
      // The name may hold a space or a quote too, as the value may.
      out += Quote(switch_string, false);
      // Name and value are quoted apart, as in --a="b c". The '=' is written even before an empty
      // value, because AppendSwitchInternal may have kept it on purpose.
      if (arg.find(u'=') != std::u16string::npos) {
        out.push_back('=');
        out += Quote(switch_value, false);
      }
    } else {
      out += Quote(arg, true);
    }
  }
  return CefString(out);
}

CefString CommandLineImpl::GetProgram() {
  return CefString(argv_[0]);
}

void CommandLineImpl::SetProgram(const CefString& program) {
  if (read_only_)
    return;
  argv_[0] = Trim(program.ToString16());
}

bool CommandLineImpl::HasSwitches() {
  return !switches_.empty();
}

bool CommandLineImpl::HasSwitch(const CefString& name) {
  // Case is folded but no prefix is stripped: for --foo, the name "Foo" is found and "--foo" is
  // not.
  return switches_.count(ToLowerAscii(name.ToString16())) != 0;
}

CefString CommandLineImpl::GetSwitchValue(const CefString& name) {
  auto it = switches_.find(ToLowerAscii(name.ToString16()));
  // A missing switch and one without a value both give an empty string; HasSwitch tells them
  // apart.
  return it == switches_.end() ? CefString() : CefString(it->second);
}

void CommandLineImpl::GetSwitches(SwitchMap& switches) {
  switches.clear();
  for (const auto& [name, value] : switches_)
    switches[CefString(name)] = CefString(value);
}

void CommandLineImpl::AppendSwitch(const CefString& name) {
  if (read_only_)
    return;
  AppendSwitchInternal(name.ToString16(), std::u16string());
}

void CommandLineImpl::AppendSwitchWithValue(const CefString& name,
                                            const CefString& value) {
  if (read_only_)
    return;
  AppendSwitchInternal(name.ToString16(), value.ToString16());
}

bool CommandLineImpl::HasArguments() {
  // Asks GetArguments rather than comparing sizes, so that a lone "--" does not count as an
  // argument.
  ArgumentList args;
  GetArguments(args);
  return !args.empty();
}

void CommandLineImpl::GetArguments(ArgumentList& arguments) {
  arguments.clear();
  bool terminator_seen = false;
  for (size_t i = begin_args_; i < argv_.size(); ++i) {
    if (!terminator_seen && argv_[i] == kSwitchTerminator) {
      terminator_seen = true;  // only the first "--" is dropped
      continue;
    }
    arguments.emplace_back(argv_[i]);
  }
}

void CommandLineImpl::AppendArgument(const CefString& argument) {
  if (read_only_)
    return;
  // Unlike entries that come through Init, this one is stored without trimming.
  argv_.push_back(argument.ToString16());
}

}  // namespace velto

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  return new velto::CommandLineImpl();
}

CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  static velto::GlobalCommandLineState global;
  std::vector<std::string> argv;
  int generation;
  {
    // The arguments are copied out and this lock is released before global.mutex is taken, so the
    // two are not held together here.
    velto::ProcessArgvState& state = velto::ArgvState();
    velto::MutexLock lock(&state.mutex);
    generation = state.generation;
    argv = state.argv;
  }
  velto::MutexLock lock(&global.mutex);
  // A change of generation builds a new object instead of altering the old one, which callers may
  // still hold by reference.
  if (!global.command_line || global.generation != generation) {
    // No recorded arguments, as when SetProcessArgv has not been called, means falling back on
    // what the kernel reports for this process.
    if (argv.empty())
      argv = velto::ReadProcSelfCmdline();
    global.command_line = new velto::CommandLineImpl(argv, /*read_only=*/true);
    global.generation = generation;
  }
  return global.command_line;
}
