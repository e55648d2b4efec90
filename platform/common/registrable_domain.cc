#include "platform/common/registrable_domain.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/common/punycode.h"
#include "platform/common/url_host.h"

namespace velto {
namespace {

constexpr std::string_view kRules =
#include "public_suffix_rules.inc"
    ;

// The rules as hosts are written: a label outside ASCII in Punycode.
std::optional<std::string> RuleToAscii(std::string_view rule) {
  std::string out;
  size_t start = 0;
  while (start <= rule.size()) {
    size_t dot = rule.find('.', start);
    if (dot == std::string_view::npos) {
      dot = rule.size();
    }
    std::optional<std::string> label =
        LabelToAscii(rule.substr(start, dot - start));
    if (!label) {
      return std::nullopt;
    }
    if (!out.empty()) {
      out += '.';
    }
    out += *label;
    start = dot + 1;
  }
  return out;
}

const std::unordered_set<std::string>& Rules() {
  static const std::unordered_set<std::string> rules = [] {
    std::unordered_set<std::string> set;
    size_t start = 0;
    while (start < kRules.size()) {
      size_t end = kRules.find('\n', start);
      if (end == std::string_view::npos) {
        end = kRules.size();
      }
      std::string_view rule = kRules.substr(start, end - start);
      start = end + 1;
      std::string prefix;
      if (rule.starts_with("!")) {
        prefix = "!";
        rule.remove_prefix(1);
      } else if (rule.starts_with("*.")) {
        prefix = "*.";
        rule.remove_prefix(2);
      }
      // Only ASCII lower case goes in, as hosts come out of the parser.
      if (std::optional<std::string> ascii = RuleToAscii(rule)) {
        set.insert(prefix + *ascii);
      }
    }
    return set;
  }();
  return rules;
}

// The number of labels of |host|'s public suffix, |labels| its labels.
size_t PublicSuffixLabels(const std::vector<std::string_view>& labels,
                          std::string_view host) {
  const std::unordered_set<std::string>& rules = Rules();
  const size_t count = labels.size();
  // Offsets of each label in |host|, to take suffixes without copying.
  std::vector<size_t> offsets;
  size_t offset = 0;
  for (std::string_view label : labels) {
    offsets.push_back(offset);
    offset += label.size() + 1;
  }
  auto suffix = [&](size_t first) {
    return std::string(host.substr(offsets[first]));
  };
  // An exception rule prevails over every other: its suffix is the rule
  // without its first label.
  for (size_t first = 0; first < count; ++first) {
    // Not "!" + a string: gcc 12 at -O3 takes that for an overlapping copy
    // (-Wrestrict).
    std::string exception = "!";
    exception += host.substr(offsets[first]);
    if (rules.contains(exception)) {
      return count - first - 1;
    }
  }
  for (size_t first = 0; first < count; ++first) {
    if (rules.contains(suffix(first))) {
      return count - first;
    }
    if (first + 1 < count && rules.contains("*." + suffix(first + 1))) {
      return count - first;
    }
  }
  return 1;
}

std::vector<std::string_view> SplitLabels(std::string_view host) {
  std::vector<std::string_view> labels;
  while (true) {
    const size_t dot = host.find('.');
    labels.push_back(host.substr(0, dot));
    if (dot == std::string_view::npos) {
      return labels;
    }
    host.remove_prefix(dot + 1);
  }
}

}  // namespace

std::string RegistrableDomain(std::string_view host) {
  // "example.com." is the same name as "example.com".
  const bool trailing_dot = host.size() > 1 && host.back() == '.';
  if (trailing_dot) {
    host.remove_suffix(1);
  }
  if (host.empty() || IsIpAddressHost(host)) {
    return std::string();
  }
  const std::vector<std::string_view> labels = SplitLabels(host);
  for (std::string_view label : labels) {
    if (label.empty()) {
      return std::string();
    }
  }
  const size_t suffix = PublicSuffixLabels(labels, host);
  if (suffix >= labels.size()) {
    return std::string();
  }
  size_t start = 0;
  for (size_t i = 0; i < labels.size() - suffix - 1; ++i) {
    start += labels[i].size() + 1;
  }
  std::string domain(host.substr(start));
  if (trailing_dot) {
    domain += '.';
  }
  return domain;
}

bool IsPublicSuffix(std::string_view domain) {
  std::string_view name = domain;
  if (name.size() > 1 && name.back() == '.') {
    name.remove_suffix(1);
  }
  return !name.empty() && !IsIpAddressHost(name) &&
         RegistrableDomain(name).empty();
}

}  // namespace velto
