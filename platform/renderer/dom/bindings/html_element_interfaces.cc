#include "platform/renderer/dom/bindings/html_element_interfaces.h"

#include <string>
#include <string_view>

#include "platform/common/url_util.h"
#include "platform/renderer/dom/bindings/document_binding.h"
#include "platform/renderer/dom/bindings/element_binding.h"
#include "platform/renderer/dom/bindings/form_binding.h"
#include "platform/renderer/dom/bindings/node_binding.h"
#include "platform/renderer/dom/bindings/reflected_attributes.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/dom_names.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/element_factory.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

constexpr char kAlt[] = "alt";
constexpr char kAs[] = "as";
constexpr char kAsync[] = "async";
constexpr char kCharset[] = "charset";
constexpr char kCite[] = "cite";
constexpr char kColSpan[] = "colspan";
constexpr char kContent[] = "content";
constexpr char kCrossOrigin[] = "crossorigin";
constexpr char kDecoding[] = "decoding";
constexpr char kDefer[] = "defer";
constexpr char kDisabled[] = "disabled";
constexpr char kDownload[] = "download";
constexpr char kHeight[] = "height";
constexpr char kHref[] = "href";
constexpr char kHreflang[] = "hreflang";
constexpr char kHttpEquiv[] = "http-equiv";
constexpr char kIntegrity[] = "integrity";
constexpr char kIsMap[] = "ismap";
constexpr char kLabel[] = "label";
constexpr char kLoading[] = "loading";
constexpr char kMedia[] = "media";
constexpr char kName[] = "name";
constexpr char kNoModule[] = "nomodule";
constexpr char kPing[] = "ping";
constexpr char kReferrerPolicy[] = "referrerpolicy";
constexpr char kRel[] = "rel";
constexpr char kReversed[] = "reversed";
constexpr char kRowSpan[] = "rowspan";
constexpr char kSizes[] = "sizes";
constexpr char kSrc[] = "src";
constexpr char kSrcdoc[] = "srcdoc";
constexpr char kSrcset[] = "srcset";
constexpr char kStart[] = "start";
constexpr char kTarget[] = "target";
constexpr char kType[] = "type";
constexpr char kUseMap[] = "usemap";
constexpr char kValue[] = "value";
constexpr char kWidth[] = "width";
constexpr char kAllow[] = "allow";
constexpr char kAllowFullscreen[] = "allowfullscreen";

Element& Self(ScriptWrappable* self) {
  return NodeSelf<Element>(self);
}

// A CORS settings attribute: null when missing, "anonymous" for what is
// not a keyword.
CefRefPtr<CefV8Value> GetCrossOrigin(ScriptWrappable* self) {
  const std::u16string* value =
      Self(self).GetAttributeValue(Atom::Intern(kCrossOrigin));
  if (!value) {
    return CefV8Value::CreateNull();
  }
  static constexpr const char16_t* kKeywords[] = {u"anonymous",
                                                  u"use-credentials"};
  static constexpr Enumeration kCors = {kKeywords, 2, nullptr, u"anonymous"};
  return ToScript(reflection::EnumeratedValue(Self(self), kCrossOrigin, kCors));
}

void SetCrossOrigin(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  if (IsNullish(value) && value->IsNull()) {
    Self(self).RemoveAttributeValue(Atom::Intern(kCrossOrigin));
    return;
  }
  reflection::SetString(self, kCrossOrigin, value);
}

constexpr ScriptAttribute kCrossOriginAttribute = {
    "crossOrigin", &GetCrossOrigin, &SetCrossOrigin};

// The parts of a URL as a hyperlink's decomposition attributes read them.
struct UrlParts {
  std::u16string protocol = u":";
  std::u16string username;
  std::u16string password;
  std::u16string hostname;
  std::u16string port;
  std::u16string pathname;
  std::u16string search;
  std::u16string hash;
  bool has_authority = false;
};

UrlParts SplitUrl(const std::u16string& url) {
  UrlParts parts;
  const size_t colon = url.find(u':');
  if (url.empty() || colon == std::u16string::npos) {
    return parts;
  }
  parts.protocol = url.substr(0, colon + 1);
  std::u16string_view rest = std::u16string_view(url).substr(colon + 1);
  const size_t hash = rest.find(u'#');
  if (hash != std::u16string_view::npos) {
    if (hash + 1 < rest.size()) {
      parts.hash = std::u16string(rest.substr(hash));
    }
    rest = rest.substr(0, hash);
  }
  const size_t query = rest.find(u'?');
  if (query != std::u16string_view::npos) {
    if (query + 1 < rest.size()) {
      parts.search = std::u16string(rest.substr(query));
    }
    rest = rest.substr(0, query);
  }
  if (rest.substr(0, 2) == u"//") {
    parts.has_authority = true;
    rest = rest.substr(2);
    const size_t slash = rest.find(u'/');
    std::u16string_view authority = rest.substr(0, slash);
    rest = slash == std::u16string_view::npos ? std::u16string_view()
                                              : rest.substr(slash);
    if (const size_t at = authority.rfind(u'@');
        at != std::u16string_view::npos) {
      std::u16string_view userinfo = authority.substr(0, at);
      const size_t split = userinfo.find(u':');
      parts.username = std::u16string(userinfo.substr(0, split));
      if (split != std::u16string_view::npos) {
        parts.password = std::u16string(userinfo.substr(split + 1));
      }
      authority = authority.substr(at + 1);
    }
    const size_t bracket = authority.rfind(u']');
    const size_t port = authority.rfind(u':');
    if (port != std::u16string_view::npos &&
        (bracket == std::u16string_view::npos || port > bracket)) {
      parts.port = std::u16string(authority.substr(port + 1));
      authority = authority.substr(0, port);
    }
    parts.hostname = std::u16string(authority);
    const std::u16string& scheme = parts.protocol;
    if ((scheme == u"http:" && parts.port == u"80") ||
        (scheme == u"https:" && parts.port == u"443")) {
      parts.port.clear();
    }
  }
  parts.pathname = std::u16string(rest);
  if (parts.has_authority && parts.pathname.empty()) {
    parts.pathname.push_back(u'/');
  }
  return parts;
}

// The element's href resolved; empty when missing or unresolvable.
std::u16string HyperlinkUrl(const Element& element) {
  const std::u16string* href = element.GetAttributeValue(Atom::Intern(kHref));
  if (!href) {
    return std::u16string();
  }
  return ResolveUrl(element.document().BaseUrl(), *href);
}

template <std::u16string UrlParts::*kPart>
CefRefPtr<CefV8Value> GetUrlPart(ScriptWrappable* self) {
  return ToScript(SplitUrl(HyperlinkUrl(Self(self))).*kPart);
}

CefRefPtr<CefV8Value> GetHost(ScriptWrappable* self) {
  UrlParts parts = SplitUrl(HyperlinkUrl(Self(self)));
  return ToScript(parts.port.empty() ? parts.hostname
                                     : parts.hostname + u":" + parts.port);
}

CefRefPtr<CefV8Value> GetOrigin(ScriptWrappable* self) {
  UrlParts parts = SplitUrl(HyperlinkUrl(Self(self)));
  if (parts.protocol != u"http:" && parts.protocol != u"https:") {
    return ToScript(std::u16string(u"null"));
  }
  std::u16string origin = parts.protocol + u"//" + parts.hostname;
  if (!parts.port.empty()) {
    origin += u":" + parts.port;
  }
  return ToScript(origin);
}

CefRefPtr<CefV8Value> GetText(ScriptWrappable* self) {
  return ToScript(Self(self).DescendantTextContent());
}

void SetText(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  std::u16string text;
  if (ToDOMString(value, &text)) {
    Self(self).SetTextContent(text);
  }
}

// The decomposition attributes read the resolved href; setting them is
// not there (an assignment is ignored: set href instead).
const ScriptAttribute kAnchorAttributes[] = {
    ReflectUrl<kHref>("href"),
    ReflectString<kTarget>("target"),
    ReflectString<kDownload>("download"),
    ReflectString<kPing>("ping"),
    ReflectString<kRel>("rel"),
    ReflectString<kHreflang>("hreflang"),
    ReflectString<kType>("type"),
    ReflectString<kReferrerPolicy>("referrerPolicy"),
    {"text", &GetText, &SetText},
    {"origin", &GetOrigin},
    {"protocol", &GetUrlPart<&UrlParts::protocol>},
    {"username", &GetUrlPart<&UrlParts::username>},
    {"password", &GetUrlPart<&UrlParts::password>},
    {"host", &GetHost},
    {"hostname", &GetUrlPart<&UrlParts::hostname>},
    {"port", &GetUrlPart<&UrlParts::port>},
    {"pathname", &GetUrlPart<&UrlParts::pathname>},
    {"search", &GetUrlPart<&UrlParts::search>},
    {"hash", &GetUrlPart<&UrlParts::hash>},
};

const ScriptOperation kAnchorOperations[] = {
    {"toString", 0,
     [](ScriptWrappable* self, const CefV8ValueList& /*arguments*/) {
       return reflection::GetUrl(self, kHref);
     }},
};

// Nothing is fetched or laid out: an image is "broken" (complete) with
// no natural size, and width/height are the attributes' or 0.
CefRefPtr<CefV8Value> Zero(ScriptWrappable* /*self*/) {
  return CefV8Value::CreateUInt(0);
}

const ScriptAttribute kImageAttributes[] = {
    ReflectString<kAlt>("alt"),
    ReflectUrl<kSrc>("src"),
    ReflectString<kSrcset>("srcset"),
    ReflectString<kSizes>("sizes"),
    kCrossOriginAttribute,
    ReflectString<kUseMap>("useMap"),
    ReflectBoolean<kIsMap>("isMap"),
    ReflectUnsignedLong<kWidth>("width"),
    ReflectUnsignedLong<kHeight>("height"),
    {"naturalWidth", &Zero},
    {"naturalHeight", &Zero},
    {"complete", [](ScriptWrappable* /*self*/) { return ToScript(true); }},
    {"currentSrc",
     [](ScriptWrappable* self) { return reflection::GetUrl(self, kSrc); }},
    ReflectString<kReferrerPolicy>("referrerPolicy"),
    ReflectString<kDecoding>("decoding"),
    ReflectString<kLoading>("loading"),
};

// new Image(width, height).
CefRefPtr<ScriptWrappable> ConstructImage(const CefV8ValueList& arguments) {
  CefRefPtr<Document> document = CurrentDocument();
  CefRefPtr<Element> image =
      ElementFactory::Create(*document, Names().img, Names().html_namespace);
  const char* names[] = {kWidth, kHeight};
  for (size_t i = 0; i < 2; ++i) {
    if (HasArgument(arguments, i)) {
      uint32_t number = 0;
      if (!ToUnsignedLong(arguments[i], &number)) {
        return nullptr;
      }
      image->SetAttributeValue(Atom::Intern(names[i]),
                               CefString(std::to_string(number)).ToString16());
    }
  }
  return CefRefPtr<ScriptWrappable>(static_cast<Node*>(image.get()));
}

const ScriptAttribute kScriptAttributes[] = {
    ReflectUrl<kSrc>("src"),
    ReflectString<kType>("type"),
    ReflectBoolean<kNoModule>("noModule"),
    ReflectBoolean<kAsync>("async"),
    ReflectBoolean<kDefer>("defer"),
    kCrossOriginAttribute,
    {"text",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).ChildTextContent());
     },
     &SetText},
    ReflectString<kCharset>("charset"),
    ReflectString<kIntegrity>("integrity"),
    ReflectString<kReferrerPolicy>("referrerPolicy"),
};

const ScriptAttribute kLinkAttributes[] = {
    ReflectUrl<kHref>("href"),
    kCrossOriginAttribute,
    ReflectString<kRel>("rel"),
    ReflectString<kAs>("as"),
    ReflectString<kMedia>("media"),
    ReflectString<kIntegrity>("integrity"),
    ReflectString<kHreflang>("hreflang"),
    ReflectString<kType>("type"),
    ReflectString<kReferrerPolicy>("referrerPolicy"),
    ReflectBoolean<kDisabled>("disabled"),
};

// contentWindow and contentDocument come with nested browsing contexts.
const ScriptAttribute kIFrameAttributes[] = {
    ReflectUrl<kSrc>("src"),
    ReflectString<kSrcdoc>("srcdoc"),
    ReflectString<kName>("name"),
    ReflectString<kAllow>("allow"),
    ReflectBoolean<kAllowFullscreen>("allowFullscreen"),
    ReflectString<kWidth>("width"),
    ReflectString<kHeight>("height"),
    ReflectString<kReferrerPolicy>("referrerPolicy"),
    ReflectString<kLoading>("loading"),
};

const ScriptAttribute kCanvasAttributes[] = {
    ReflectUnsignedLong<kWidth, 300>("width"),
    ReflectUnsignedLong<kHeight, 150>("height"),
};

const ScriptOperation kCanvasOperations[] = {
    // Nothing is drawn: no context of any kind, as a browser answers for a
    // context type it lacks.
    {"getContext", 1,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       return CefV8Value::CreateNull();
     }},
    // An empty canvas's data URL, which a zero-sized one gives.
    {"toDataURL", 0,
     [](ScriptWrappable* /*self*/, const CefV8ValueList& /*arguments*/) {
       return ToScript(std::u16string(u"data:,"));
     }},
};

const ScriptAttribute kTitleAttributes[] = {
    {"text",
     [](ScriptWrappable* self) {
       return ToScript(Self(self).ChildTextContent());
     },
     &SetText},
};

const ScriptAttribute kMetaAttributes[] = {
    ReflectString<kName>("name"),
    ReflectString<kHttpEquiv>("httpEquiv"),
    ReflectString<kContent>("content"),
    ReflectString<kMedia>("media"),
};

const ScriptAttribute kStyleAttributes[] = {
    ReflectString<kMedia>("media"),
    ReflectString<kType>("type"),
};

const ScriptAttribute kBaseAttributes[] = {
    // The base element's own href resolves against the document's URL.
    {"href",
     [](ScriptWrappable* self) {
       const std::u16string* href =
           Self(self).GetAttributeValue(Atom::Intern(kHref));
       const std::u16string& url = Self(self).document().url();
       if (!href) {
         return ToScript(url);
       }
       std::u16string resolved = ResolveUrl(url, *href);
       return ToScript(resolved.empty() ? *href : resolved);
     },
     &reflection::StringSetter<kHref>},
    ReflectString<kTarget>("target"),
};

const ScriptAttribute kQuoteAttributes[] = {
    ReflectUrl<kCite>("cite"),
};

const ScriptAttribute kOListAttributes[] = {
    ReflectBoolean<kReversed>("reversed"),
    ReflectLong<kStart, 1>("start"),
    ReflectString<kType>("type"),
};

const ScriptAttribute kLiAttributes[] = {
    ReflectLong<kValue>("value"),
};

const ScriptAttribute kTableCellAttributes[] = {
    ReflectUnsignedLong<kColSpan, 1>("colSpan"),
    ReflectUnsignedLong<kRowSpan, 1>("rowSpan"),
};

const ScriptAttribute kOptGroupAttributes[] = {
    ReflectBoolean<kDisabled>("disabled"),
    ReflectString<kLabel>("label"),
};

const ScriptAttribute kFieldSetAttributes[] = {
    ReflectBoolean<kDisabled>("disabled"),
    ReflectString<kName>("name"),
    {"type",
     [](ScriptWrappable* /*self*/) {
       return ToScript(std::u16string(u"fieldset"));
     }},
};

constexpr ScriptInterface Plain(const char* name) {
  return {.name = name, .parent = &kHtmlElementInterface};
}

const ScriptInterface kHtmlAnchorElementInterface = {
    .name = "HTMLAnchorElement",
    .parent = &kHtmlElementInterface,
    .operations = kAnchorOperations,
    .attributes = kAnchorAttributes,
};
const ScriptInterface kHtmlImageElementInterface = {
    .name = "HTMLImageElement",
    .parent = &kHtmlElementInterface,
    .attributes = kImageAttributes,
};
// Image(): its own interface object, whose prototype is HTMLImageElement's.
const ScriptInterface kImageInterface = {
    .name = "Image",
    .parent = &kHtmlImageElementInterface,
    .constructor = &ConstructImage,
};
const ScriptInterface kHtmlScriptElementInterface = {
    .name = "HTMLScriptElement",
    .parent = &kHtmlElementInterface,
    .attributes = kScriptAttributes,
};
const ScriptInterface kHtmlLinkElementInterface = {
    .name = "HTMLLinkElement",
    .parent = &kHtmlElementInterface,
    .attributes = kLinkAttributes,
};
const ScriptInterface kHtmlIFrameElementInterface = {
    .name = "HTMLIFrameElement",
    .parent = &kHtmlElementInterface,
    .attributes = kIFrameAttributes,
};
const ScriptInterface kHtmlCanvasElementInterface = {
    .name = "HTMLCanvasElement",
    .parent = &kHtmlElementInterface,
    .operations = kCanvasOperations,
    .attributes = kCanvasAttributes,
};
const ScriptInterface kHtmlTitleElementInterface = {
    .name = "HTMLTitleElement",
    .parent = &kHtmlElementInterface,
    .attributes = kTitleAttributes,
};
const ScriptInterface kHtmlMetaElementInterface = {
    .name = "HTMLMetaElement",
    .parent = &kHtmlElementInterface,
    .attributes = kMetaAttributes,
};
const ScriptInterface kHtmlStyleElementInterface = {
    .name = "HTMLStyleElement",
    .parent = &kHtmlElementInterface,
    .attributes = kStyleAttributes,
};
const ScriptInterface kHtmlBaseElementInterface = {
    .name = "HTMLBaseElement",
    .parent = &kHtmlElementInterface,
    .attributes = kBaseAttributes,
};
const ScriptInterface kHtmlQuoteElementInterface = {
    .name = "HTMLQuoteElement",
    .parent = &kHtmlElementInterface,
    .attributes = kQuoteAttributes,
};
const ScriptInterface kHtmlOListElementInterface = {
    .name = "HTMLOListElement",
    .parent = &kHtmlElementInterface,
    .attributes = kOListAttributes,
};
const ScriptInterface kHtmlLiElementInterface = {
    .name = "HTMLLIElement",
    .parent = &kHtmlElementInterface,
    .attributes = kLiAttributes,
};
const ScriptInterface kHtmlTableCellElementInterface = {
    .name = "HTMLTableCellElement",
    .parent = &kHtmlElementInterface,
    .attributes = kTableCellAttributes,
};
const ScriptInterface kHtmlOptGroupElementInterface = {
    .name = "HTMLOptGroupElement",
    .parent = &kHtmlElementInterface,
    .attributes = kOptGroupAttributes,
};
const ScriptInterface kHtmlFieldSetElementInterface = {
    .name = "HTMLFieldSetElement",
    .parent = &kHtmlElementInterface,
    .attributes = kFieldSetAttributes,
};
const ScriptInterface kHtmlDivElementInterface = Plain("HTMLDivElement");
const ScriptInterface kHtmlSpanElementInterface = Plain("HTMLSpanElement");
const ScriptInterface kHtmlParagraphElementInterface =
    Plain("HTMLParagraphElement");
const ScriptInterface kHtmlHeadingElementInterface =
    Plain("HTMLHeadingElement");
const ScriptInterface kHtmlUListElementInterface = Plain("HTMLUListElement");
const ScriptInterface kHtmlDListElementInterface = Plain("HTMLDListElement");
const ScriptInterface kHtmlBodyElementInterface = Plain("HTMLBodyElement");
const ScriptInterface kHtmlHeadElementInterface = Plain("HTMLHeadElement");
const ScriptInterface kHtmlHtmlElementInterface = Plain("HTMLHtmlElement");
const ScriptInterface kHtmlBrElementInterface = Plain("HTMLBRElement");
const ScriptInterface kHtmlHrElementInterface = Plain("HTMLHRElement");
const ScriptInterface kHtmlPreElementInterface = Plain("HTMLPreElement");
const ScriptInterface kHtmlLegendElementInterface = Plain("HTMLLegendElement");
const ScriptInterface kHtmlTableElementInterface = Plain("HTMLTableElement");
const ScriptInterface kHtmlTableRowElementInterface =
    Plain("HTMLTableRowElement");
const ScriptInterface kHtmlTableSectionElementInterface =
    Plain("HTMLTableSectionElement");
const ScriptInterface kHtmlTableCaptionElementInterface =
    Plain("HTMLTableCaptionElement");
const ScriptInterface kHtmlTableColElementInterface =
    Plain("HTMLTableColElement");

const HtmlElementInterface kInterfaces[] = {
    {"a", &kHtmlAnchorElementInterface},
    {"base", &kHtmlBaseElementInterface},
    {"blockquote", &kHtmlQuoteElementInterface},
    {"body", &kHtmlBodyElementInterface},
    {"br", &kHtmlBrElementInterface},
    {"button", &kHtmlButtonElementInterface},
    {"canvas", &kHtmlCanvasElementInterface},
    {"caption", &kHtmlTableCaptionElementInterface},
    {"col", &kHtmlTableColElementInterface},
    {"colgroup", &kHtmlTableColElementInterface},
    {"div", &kHtmlDivElementInterface},
    {"dl", &kHtmlDListElementInterface},
    {"fieldset", &kHtmlFieldSetElementInterface},
    {"form", &kHtmlFormElementInterface},
    {"h1", &kHtmlHeadingElementInterface},
    {"h2", &kHtmlHeadingElementInterface},
    {"h3", &kHtmlHeadingElementInterface},
    {"h4", &kHtmlHeadingElementInterface},
    {"h5", &kHtmlHeadingElementInterface},
    {"h6", &kHtmlHeadingElementInterface},
    {"head", &kHtmlHeadElementInterface},
    {"hr", &kHtmlHrElementInterface},
    {"html", &kHtmlHtmlElementInterface},
    {"iframe", &kHtmlIFrameElementInterface},
    {"img", &kHtmlImageElementInterface},
    {"input", &kHtmlInputElementInterface},
    {"label", &kHtmlLabelElementInterface},
    {"legend", &kHtmlLegendElementInterface},
    {"li", &kHtmlLiElementInterface},
    {"link", &kHtmlLinkElementInterface},
    {"listing", &kHtmlPreElementInterface},
    {"meta", &kHtmlMetaElementInterface},
    {"ol", &kHtmlOListElementInterface},
    {"optgroup", &kHtmlOptGroupElementInterface},
    {"option", &kHtmlOptionElementInterface},
    {"p", &kHtmlParagraphElementInterface},
    {"pre", &kHtmlPreElementInterface},
    {"q", &kHtmlQuoteElementInterface},
    {"script", &kHtmlScriptElementInterface},
    {"select", &kHtmlSelectElementInterface},
    {"span", &kHtmlSpanElementInterface},
    {"style", &kHtmlStyleElementInterface},
    {"table", &kHtmlTableElementInterface},
    {"tbody", &kHtmlTableSectionElementInterface},
    {"td", &kHtmlTableCellElementInterface},
    {"template", &kHtmlTemplateElementInterface},
    {"textarea", &kHtmlTextAreaElementInterface},
    {"tfoot", &kHtmlTableSectionElementInterface},
    {"th", &kHtmlTableCellElementInterface},
    {"thead", &kHtmlTableSectionElementInterface},
    {"title", &kHtmlTitleElementInterface},
    {"tr", &kHtmlTableRowElementInterface},
    {"ul", &kHtmlUListElementInterface},
    {"xmp", &kHtmlPreElementInterface},
};

const ScriptInterface* const kInterfaceObjects[] = {
    &kHtmlAnchorElementInterface,    &kHtmlBaseElementInterface,
    &kHtmlQuoteElementInterface,     &kHtmlBodyElementInterface,
    &kHtmlBrElementInterface,        &kHtmlButtonElementInterface,
    &kHtmlCanvasElementInterface,    &kHtmlTableCaptionElementInterface,
    &kHtmlTableColElementInterface,  &kHtmlDivElementInterface,
    &kHtmlDListElementInterface,     &kHtmlFieldSetElementInterface,
    &kHtmlFormElementInterface,      &kHtmlHeadingElementInterface,
    &kHtmlHeadElementInterface,      &kHtmlHrElementInterface,
    &kHtmlHtmlElementInterface,      &kHtmlIFrameElementInterface,
    &kHtmlImageElementInterface,     &kImageInterface,
    &kHtmlInputElementInterface,     &kHtmlLabelElementInterface,
    &kHtmlLegendElementInterface,    &kHtmlLiElementInterface,
    &kHtmlLinkElementInterface,      &kHtmlMetaElementInterface,
    &kHtmlOListElementInterface,     &kHtmlOptGroupElementInterface,
    &kHtmlOptionElementInterface,    &kOptionInterface,
    &kHtmlParagraphElementInterface, &kHtmlPreElementInterface,
    &kHtmlScriptElementInterface,    &kHtmlSelectElementInterface,
    &kHtmlSpanElementInterface,      &kHtmlStyleElementInterface,
    &kHtmlTableElementInterface,     &kHtmlTableSectionElementInterface,
    &kHtmlTableCellElementInterface, &kHtmlTextAreaElementInterface,
    &kHtmlTitleElementInterface,     &kHtmlTableRowElementInterface,
    &kHtmlUListElementInterface,     &kHtmlUnknownElementInterface,
};

constexpr std::u16string_view kPlainNames[] = {
    u"abbr",
    u"acronym",
    u"address",
    u"article",
    u"aside",
    u"b",
    u"basefont",
    u"bdi",
    u"bdo",
    u"big",
    u"center",
    u"cite",
    u"code",
    u"dd",
    u"dfn",
    u"dt",
    u"em",
    u"figcaption",
    u"figure",
    u"footer",
    u"header",
    u"hgroup",
    u"i",
    u"kbd",
    u"main",
    u"mark",
    u"nav",
    u"nobr",
    u"noembed",
    u"noframes",
    u"noscript",
    u"plaintext",
    u"rb",
    u"rp",
    u"rt",
    u"rtc",
    u"ruby",
    u"s",
    u"samp",
    u"search",
    u"section",
    u"small",
    u"strike",
    u"strong",
    u"sub",
    u"summary",
    u"sup",
    u"tt",
    u"u",
    u"var",
    u"wbr",
    // Elements whose own interfaces are not here yet read as HTMLElement
    // rather than as unknown.
    u"area",
    u"audio",
    u"data",
    u"datalist",
    u"details",
    u"dialog",
    u"dir",
    u"embed",
    u"font",
    u"frame",
    u"frameset",
    u"map",
    u"marquee",
    u"menu",
    u"meter",
    u"object",
    u"output",
    u"param",
    u"picture",
    u"progress",
    u"slot",
    u"source",
    u"time",
    u"track",
    u"video",
};

}  // namespace

const ScriptInterface kHtmlUnknownElementInterface =
    Plain("HTMLUnknownElement");

std::span<const HtmlElementInterface> HtmlElementInterfaces() {
  return kInterfaces;
}

std::span<const ScriptInterface* const> HtmlElementInterfaceObjects() {
  return kInterfaceObjects;
}

bool IsPlainHtmlElementName(std::u16string_view local_name) {
  // A valid custom element name has a hyphen: HTMLElement until defined.
  if (local_name.find(u'-') != std::u16string_view::npos) {
    return true;
  }
  for (std::u16string_view name : kPlainNames) {
    if (name == local_name) {
      return true;
    }
  }
  return false;
}

}  // namespace velto::renderer::dom
