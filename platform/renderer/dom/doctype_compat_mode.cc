#include "platform/renderer/dom/doctype_compat_mode.h"

#include <string_view>

#include "platform/common/ascii.h"

namespace velto::renderer::dom {

namespace {

constexpr std::u16string_view kQuirksPublicPrefixes[] = {
    u"+//silmaril//dtd html pro v0r11 19970101//",
    u"-//as//dtd html 3.0 aswedit + extensions//",
    u"-//advasoft ltd//dtd html 3.0 aswedit + extensions//",
    u"-//ietf//dtd html 2.0 level 1//",
    u"-//ietf//dtd html 2.0 level 2//",
    u"-//ietf//dtd html 2.0 strict level 1//",
    u"-//ietf//dtd html 2.0 strict level 2//",
    u"-//ietf//dtd html 2.0 strict//",
    u"-//ietf//dtd html 2.0//",
    u"-//ietf//dtd html 2.1e//",
    u"-//ietf//dtd html 3.0//",
    u"-//ietf//dtd html 3.2 final//",
    u"-//ietf//dtd html 3.2//",
    u"-//ietf//dtd html 3//",
    u"-//ietf//dtd html level 0//",
    u"-//ietf//dtd html level 1//",
    u"-//ietf//dtd html level 2//",
    u"-//ietf//dtd html level 3//",
    u"-//ietf//dtd html strict level 0//",
    u"-//ietf//dtd html strict level 1//",
    u"-//ietf//dtd html strict level 2//",
    u"-//ietf//dtd html strict level 3//",
    u"-//ietf//dtd html strict//",
    u"-//ietf//dtd html//",
    u"-//metrius//dtd metrius presentational//",
    u"-//microsoft//dtd internet explorer 2.0 html strict//",
    u"-//microsoft//dtd internet explorer 2.0 html//",
    u"-//microsoft//dtd internet explorer 2.0 tables//",
    u"-//microsoft//dtd internet explorer 3.0 html strict//",
    u"-//microsoft//dtd internet explorer 3.0 html//",
    u"-//microsoft//dtd internet explorer 3.0 tables//",
    u"-//netscape comm. corp.//dtd html//",
    u"-//netscape comm. corp.//dtd strict html//",
    u"-//o'reilly and associates//dtd html 2.0//",
    u"-//o'reilly and associates//dtd html extended 1.0//",
    u"-//o'reilly and associates//dtd html extended relaxed 1.0//",
    u"-//sq//dtd html 2.0 hotmetal + extensions//",
    // One name, too long for a line.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    u"-//softquad software//dtd hotmetal pro "
    u"6.0::19990601::extensions to html 4.0//",
    u"-//softquad//dtd hotmetal pro 4.0::19971010::extensions to html 4.0//",
    u"-//spyglass//dtd html 2.0 extended//",
    u"-//sun microsystems corp.//dtd hotjava html//",
    u"-//sun microsystems corp.//dtd hotjava strict html//",
    u"-//w3c//dtd html 3 1995-03-24//",
    u"-//w3c//dtd html 3.2 draft//",
    u"-//w3c//dtd html 3.2 final//",
    u"-//w3c//dtd html 3.2//",
    u"-//w3c//dtd html 3.2s draft//",
    u"-//w3c//dtd html 4.0 frameset//",
    u"-//w3c//dtd html 4.0 transitional//",
    u"-//w3c//dtd html experimental 19960712//",
    u"-//w3c//dtd html experimental 970421//",
    u"-//w3c//dtd w3 html//",
    u"-//w3o//dtd w3 html 3.0//",
    u"-//webtechs//dtd mozilla html 2.0//",
    u"-//webtechs//dtd mozilla html//",
};

constexpr std::u16string_view kHtml401Prefixes[] = {
    u"-//w3c//dtd html 4.01 frameset//",
    u"-//w3c//dtd html 4.01 transitional//",
};

constexpr std::u16string_view kLimitedQuirksPublicPrefixes[] = {
    u"-//w3c//dtd xhtml 1.0 frameset//",
    u"-//w3c//dtd xhtml 1.0 transitional//",
};

// |lowered| is the identifier in ASCII lower case.
template <size_t N>
bool StartsWithAny(std::u16string_view lowered,
                   const std::u16string_view (&prefixes)[N]) {
  for (std::u16string_view prefix : prefixes) {
    if (lowered.substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

}  // namespace

Document::CompatMode CompatModeForDoctype(std::u16string_view name,
                                          std::u16string_view public_id,
                                          std::u16string_view system_id) {
  const std::u16string public_lowered = ToLowerAscii(std::u16string(public_id));
  const std::u16string system_lowered = ToLowerAscii(std::u16string(system_id));
  const bool system_missing = system_id.empty();
  if (name != u"html" ||
      public_lowered == u"-//w3o//dtd w3 html strict 3.0//en//" ||
      public_lowered == u"-/w3c/dtd html 4.0 transitional/en" ||
      public_lowered == u"html" ||
      system_lowered ==
          u"http://www.ibm.com/data/dtd/v11/ibmxhtml1-transitional.dtd" ||
      StartsWithAny(public_lowered, kQuirksPublicPrefixes) ||
      (system_missing && StartsWithAny(public_lowered, kHtml401Prefixes))) {
    return Document::CompatMode::kQuirks;
  }
  if (StartsWithAny(public_lowered, kLimitedQuirksPublicPrefixes) ||
      (!system_missing && StartsWithAny(public_lowered, kHtml401Prefixes))) {
    return Document::CompatMode::kLimitedQuirks;
  }
  return Document::CompatMode::kNoQuirks;
}

}  // namespace velto::renderer::dom
