/*
 * Decides what script of one origin may do with a Window or Location of another. MayAccessProperty
 * first asks IsSameOriginForAccess, and only when that says no does it look at child frames, then
 * at the constant table for the kind of object, then at the names that read as undefined. What
 * none of these settles is denied. No state is kept, so calls may come in any order.
 */
#include "platform/common/cross_origin_access.h"

#include <iterator>

namespace velto {
namespace {

struct CrossOriginProperty {
  const char* name;
  bool get;
  bool set;
};

// The HTML Standard's CrossOriginProperties(O).
constexpr CrossOriginProperty kWindowProperties[] = {
    {"window", true, false},      {"self", true, false},
    {"location", true, true},     {"close", true, false},
    {"closed", true, false},      {"focus", true, false},
    {"blur", true, false},        {"frames", true, false},
    {"length", true, false},      {"top", true, false},
    {"opener", true, false},      {"parent", true, false},
    {"postMessage", true, false},
};
constexpr CrossOriginProperty kLocationProperties[] = {
    {"href", false, true},
    {"replace", true, false},
};

// Names compare exactly, case included, so "Then" is an ordinary name and ends as denied.
bool IsFallbackProperty(std::string_view property) {
  return property == "then" || property == "@@toStringTag" ||
         property == "@@hasInstance" || property == "@@isConcatSpreadable";
}

}  // namespace

bool IsSameOriginForAccess(const Origin& accessor,
                           const Origin& target,
                           const OriginAccessSettings& settings) {
  if (!settings.web_security) {
    return true;
  }
  // Only the accessor has to be a file here: a file page reaches an https document, but that
  // document gets nothing back from this setting.
  if (accessor.is_file() && settings.universal_access_from_file_urls) {
    return true;
  }
  if (accessor.is_file() && target.is_file() &&
      settings.file_access_from_file_urls) {
    return true;
  }
  return accessor.IsSameOriginWith(target);
}

CrossOriginAnswer MayAccessProperty(const Origin& accessor,
                                    const Origin& target,
                                    CrossOriginObject object,
                                    std::string_view property,
                                    PropertyAccess access,
                                    bool names_child_frame,
                                    const OriginAccessSettings& settings) {
  if (IsSameOriginForAccess(accessor, target, settings)) {
    return CrossOriginAnswer::kAllowed;
  }
  const bool window = object == CrossOriginObject::kWindow;
  // This comes before the table so that a child frame can be read whatever its name. Setting falls
  // through, and then the table alone decides.
  if (window && names_child_frame && access == PropertyAccess::kGet) {
    return CrossOriginAnswer::kAllowed;
  }
  const CrossOriginProperty* begin =
      window ? std::begin(kWindowProperties) : std::begin(kLocationProperties);
  const CrossOriginProperty* end =
      window ? std::end(kWindowProperties) : std::end(kLocationProperties);
  for (const CrossOriginProperty* it = begin; it != end; ++it) {
    // A listed name is settled here either way: reading a Location's "href" finds {false, true}
    // and is denied, never undefined.
    if (property == it->name) {
      const bool ok = access == PropertyAccess::kGet ? it->get : it->set;
      return ok ? CrossOriginAnswer::kAllowed : CrossOriginAnswer::kDenied;
    }
  }
  // Only reads get undefined; setting "then" is denied like any unlisted name.
  if (access == PropertyAccess::kGet && IsFallbackProperty(property)) {
    return CrossOriginAnswer::kUndefined;
  }
  return CrossOriginAnswer::kDenied;
}

std::string CrossOriginAccessError(const Origin& accessor) {
  return "Blocked a frame with origin \"" + accessor.Serialize() +
         "\" from accessing a cross-origin frame.";
}

}  // namespace velto
