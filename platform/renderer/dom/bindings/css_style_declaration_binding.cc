/*
 * Gives script the CSSStyleDeclaration interface and builds the read-only declaration that serves
 * as an element's computed style. One table of property names is expanded at compile time into a
 * getter and setter for each row, and these are joined with cssText and length into a single
 * attribute table. Property accessors and the general methods such as setProperty reach the same
 * CssStyleDeclaration calls. ComputedStyle() runs no cascade: it starts from a default display
 * chosen by tag name and lays the element's own style attribute over it.
 */
#include "platform/renderer/dom/bindings/css_style_declaration_binding.h"

#include <array>
#include <string>
#include <utility>

#include "platform/renderer/dom/bindings/dom_exception_binding.h"
#include "platform/renderer/dom/bindings/script_conversions.h"
#include "platform/renderer/dom/css_style_declaration.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/script_engine.h"
#include "platform/renderer/script_values.h"

namespace velto::renderer::dom {

namespace {

// Pairs the name script uses with the name CSS uses, as in backgroundColor and background-color.
struct CssProperty {
  const char* attribute;
  const char* name;
};

// A row's position is the template index of its accessors, and the row count is taken with
// std::size(), so a new row needs no other change. Both spellings are stored because one does not
// always follow from the other: cssFloat stands for float.
constexpr CssProperty kProperties[] = {
    {"alignContent", "align-content"},
    {"alignItems", "align-items"},
    {"alignSelf", "align-self"},
    {"animation", "animation"},
    {"animationDelay", "animation-delay"},
    {"animationDirection", "animation-direction"},
    {"animationDuration", "animation-duration"},
    {"animationFillMode", "animation-fill-mode"},
    {"animationIterationCount", "animation-iteration-count"},
    {"animationName", "animation-name"},
    {"animationPlayState", "animation-play-state"},
    {"animationTimingFunction", "animation-timing-function"},
    {"appearance", "appearance"},
    {"backfaceVisibility", "backface-visibility"},
    {"background", "background"},
    {"backgroundAttachment", "background-attachment"},
    {"backgroundClip", "background-clip"},
    {"backgroundColor", "background-color"},
    {"backgroundImage", "background-image"},
    {"backgroundOrigin", "background-origin"},
    {"backgroundPosition", "background-position"},
    {"backgroundRepeat", "background-repeat"},
    {"backgroundSize", "background-size"},
    {"border", "border"},
    {"borderBottom", "border-bottom"},
    {"borderBottomColor", "border-bottom-color"},
    {"borderBottomLeftRadius", "border-bottom-left-radius"},
    {"borderBottomRightRadius", "border-bottom-right-radius"},
    {"borderBottomStyle", "border-bottom-style"},
    {"borderBottomWidth", "border-bottom-width"},
    {"borderCollapse", "border-collapse"},
    {"borderColor", "border-color"},
    {"borderLeft", "border-left"},
    {"borderLeftColor", "border-left-color"},
    {"borderLeftStyle", "border-left-style"},
    {"borderLeftWidth", "border-left-width"},
    {"borderRadius", "border-radius"},
    {"borderRight", "border-right"},
    {"borderRightColor", "border-right-color"},
    {"borderRightStyle", "border-right-style"},
    {"borderRightWidth", "border-right-width"},
    {"borderSpacing", "border-spacing"},
    {"borderStyle", "border-style"},
    {"borderTop", "border-top"},
    {"borderTopColor", "border-top-color"},
    {"borderTopLeftRadius", "border-top-left-radius"},
    {"borderTopRightRadius", "border-top-right-radius"},
    {"borderTopStyle", "border-top-style"},
    {"borderTopWidth", "border-top-width"},
    {"borderWidth", "border-width"},
    {"bottom", "bottom"},
    {"boxShadow", "box-shadow"},
    {"boxSizing", "box-sizing"},
    {"clear", "clear"},
    {"clip", "clip"},
    {"clipPath", "clip-path"},
    {"color", "color"},
    {"columnCount", "column-count"},
    {"columnGap", "column-gap"},
    {"columns", "columns"},
    {"content", "content"},
    {"counterIncrement", "counter-increment"},
    {"counterReset", "counter-reset"},
    {"cursor", "cursor"},
    {"direction", "direction"},
    {"display", "display"},
    {"filter", "filter"},
    {"flex", "flex"},
    {"flexBasis", "flex-basis"},
    {"flexDirection", "flex-direction"},
    {"flexFlow", "flex-flow"},
    {"flexGrow", "flex-grow"},
    {"flexShrink", "flex-shrink"},
    {"flexWrap", "flex-wrap"},
    {"cssFloat", "float"},
    {"font", "font"},
    {"fontFamily", "font-family"},
    {"fontSize", "font-size"},
    {"fontStyle", "font-style"},
    {"fontVariant", "font-variant"},
    {"fontWeight", "font-weight"},
    {"gap", "gap"},
    {"grid", "grid"},
    {"gridArea", "grid-area"},
    {"gridColumn", "grid-column"},
    {"gridGap", "grid-gap"},
    {"gridRow", "grid-row"},
    {"gridTemplate", "grid-template"},
    {"gridTemplateAreas", "grid-template-areas"},
    {"gridTemplateColumns", "grid-template-columns"},
    {"gridTemplateRows", "grid-template-rows"},
    {"height", "height"},
    {"justifyContent", "justify-content"},
    {"left", "left"},
    {"letterSpacing", "letter-spacing"},
    {"lineHeight", "line-height"},
    {"listStyle", "list-style"},
    {"listStyleImage", "list-style-image"},
    {"listStylePosition", "list-style-position"},
    {"listStyleType", "list-style-type"},
    {"margin", "margin"},
    {"marginBottom", "margin-bottom"},
    {"marginLeft", "margin-left"},
    {"marginRight", "margin-right"},
    {"marginTop", "margin-top"},
    {"maxHeight", "max-height"},
    {"maxWidth", "max-width"},
    {"minHeight", "min-height"},
    {"minWidth", "min-width"},
    {"objectFit", "object-fit"},
    {"opacity", "opacity"},
    {"order", "order"},
    {"outline", "outline"},
    {"outlineColor", "outline-color"},
    {"outlineOffset", "outline-offset"},
    {"outlineStyle", "outline-style"},
    {"outlineWidth", "outline-width"},
    {"overflow", "overflow"},
    {"overflowX", "overflow-x"},
    {"overflowY", "overflow-y"},
    {"padding", "padding"},
    {"paddingBottom", "padding-bottom"},
    {"paddingLeft", "padding-left"},
    {"paddingRight", "padding-right"},
    {"paddingTop", "padding-top"},
    {"perspective", "perspective"},
    {"pointerEvents", "pointer-events"},
    {"position", "position"},
    {"quotes", "quotes"},
    {"resize", "resize"},
    {"right", "right"},
    {"rowGap", "row-gap"},
    {"tableLayout", "table-layout"},
    {"textAlign", "text-align"},
    {"textDecoration", "text-decoration"},
    {"textIndent", "text-indent"},
    {"textOverflow", "text-overflow"},
    {"textShadow", "text-shadow"},
    {"textTransform", "text-transform"},
    {"top", "top"},
    {"transform", "transform"},
    {"transformOrigin", "transform-origin"},
    {"transition", "transition"},
    {"transitionDelay", "transition-delay"},
    {"transitionDuration", "transition-duration"},
    {"transitionProperty", "transition-property"},
    {"transitionTimingFunction", "transition-timing-function"},
    {"userSelect", "user-select"},
    {"verticalAlign", "vertical-align"},
    {"visibility", "visibility"},
    {"whiteSpace", "white-space"},
    {"width", "width"},
    {"willChange", "will-change"},
    {"wordBreak", "word-break"},
    {"wordSpacing", "word-spacing"},
    {"wordWrap", "word-wrap"},
    {"zIndex", "z-index"},
    {"zoom", "zoom"},
};

// An unchecked cast: the callbacks below must be run only with a CssStyleDeclaration as receiver.
CssStyleDeclaration& Self(ScriptWrappable* self) {
  return static_cast<CssStyleDeclaration&>(*self);
}

// A null of the exact return type, so that a lambda can return it beside ToScript() and still have
// one deduced type.
CefRefPtr<CefV8Value> Nothing() {
  return nullptr;
}

// The table keeps narrow literals, while CssStyleDeclaration takes UTF-16 names, so each accessor
// call converts its name here.
std::u16string Utf16(const char* text) {
  return CefString(text).ToString16();
}

// Instantiated once for each row, with the row number fixed in the type. That lets a plain
// function pointer know its property without any captured state: GetProperty<1> reads
// "align-items", the second row.
template <size_t kIndex>
CefRefPtr<CefV8Value> GetProperty(ScriptWrappable* self) {
  return ToScript(Self(self).GetPropertyValue(Utf16(kProperties[kIndex].name)));
}

template <size_t kIndex>
void SetProperty(ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
  std::u16string text;
  // Assigning null gives an empty text. When the conversion fails, SetProperty() is not called and
  // the declaration keeps its value.
  if (ToDOMString(value, &text, /*null_to_empty=*/true)) {
    // The priority is always empty on this path; script that wants "important" has to use the
    // setProperty operation, which takes a third argument.
    ThrowIfError(
        Self(self).SetProperty(Utf16(kProperties[kIndex].name), text, u""));
  }
}

// Expands the index pack into one entry per row: index 0 gives {"alignContent", &GetProperty<0>,
// &SetProperty<0>}. Of the three opening braces, the outer two belong to std::array and the array
// inside it, and the innermost to each entry.
template <size_t... kIndices>
constexpr std::array<ScriptAttribute, sizeof...(kIndices)> PropertyAttributes(
    std::index_sequence<kIndices...> /*indices*/) {
  return {{{kProperties[kIndices].attribute, &GetProperty<kIndices>,
            &SetProperty<kIndices>}...}};
}

// make_index_sequence produces 0 up to one less than the row count, which keeps
// kProperties[kIndex] within the table for every instantiation.
constexpr auto kPropertyAttributes =
    PropertyAttributes(std::make_index_sequence<std::size(kProperties)>());

// The members that are not tied to one CSS property. length has no setter, so it is read-only for
// script.
constexpr std::array<ScriptAttribute, 2> kOwnAttributes = {{
    {"cssText",
     [](ScriptWrappable* self) { return ToScript(Self(self).CssText()); },
     [](ScriptWrappable* self, const CefRefPtr<CefV8Value>& value) {
       std::u16string text;
       // Null is taken as empty text here too, so style.cssText = null hands SetCssText() an empty
       // string.
       if (ToDOMString(value, &text, /*null_to_empty=*/true)) {
         ThrowIfError(Self(self).SetCssText(text));
       }
     }},
    {"length",
     [](ScriptWrappable* self) {
       return CefV8Value::CreateUInt(
           static_cast<uint32_t>(Self(self).Length()));
     }},
}};

// Copies |a| to the front and |b| after it, at compile time. With N = 2, b[0] lands in joined[2].
template <size_t N, size_t M>
constexpr std::array<ScriptAttribute, N + M> Join(
    const std::array<ScriptAttribute, N>& a,
    const std::array<ScriptAttribute, M>& b) {
  // The braces initialise every entry before the loops assign them, which a constant expression
  // needs in language versions that forbid uninitialised locals there.
  std::array<ScriptAttribute, N + M> joined{};
  for (size_t i = 0; i < N; ++i) {
    joined[i] = a[i];
  }
  for (size_t i = 0; i < M; ++i) {
    joined[N + i] = b[i];
  }
  return joined;
}

// cssText and length come first, then the properties in table order, so alignContent is entry 2.
constexpr auto kAttributes = Join(kOwnAttributes, kPropertyAttributes);

const ScriptOperation kOperations[] = {
    {"item", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       uint32_t index = 0;
       if (!ToUnsignedLong(Argument(arguments, 0), &index)) {
         return Nothing();
       }
       return ToScript(Self(self).Item(index));
     }},
    {"getPropertyValue", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "getPropertyValue",
                             "CSSStyleDeclaration") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       return ToScript(Self(self).GetPropertyValue(name));
     }},
    {"getPropertyPriority", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "getPropertyPriority",
                             "CSSStyleDeclaration") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       return ToScript(Self(self).GetPropertyPriority(name));
     }},
    {"setProperty", 2,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       std::u16string value;
       std::u16string priority;
       // Requiring two arguments is what makes arguments[1] valid further down; the third is
       // optional and is tested on its own.
       if (!RequireArguments(arguments, 2, "setProperty",
                             "CSSStyleDeclaration") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       // Only the value treats null as empty. The name and the priority use StringArgument(),
       // which is not given that option.
       if (!ToDOMString(arguments[1], &value, /*null_to_empty=*/true)) {
         return Nothing();
       }
       // A missing priority leaves the string empty, the same as the property setters pass. One
       // that is present but fails to convert ends the call.
       if (HasArgument(arguments, 2) &&
           !StringArgument(arguments, 2, &priority)) {
         return Nothing();
       }
       // Reached only when every argument has been converted, so no conversion failure can leave
       // the declaration half changed.
       ThrowIfError(Self(self).SetProperty(name, value, priority));
       return Nothing();
     }},
    {"removeProperty", 1,
     [](ScriptWrappable* self, const CefV8ValueList& arguments) {
       std::u16string name;
       if (!RequireArguments(arguments, 1, "removeProperty",
                             "CSSStyleDeclaration") ||
           !StringArgument(arguments, 0, &name)) {
         return Nothing();
       }
       DomResult<std::u16string> removed = Self(self).RemoveProperty(name);
       // The removal can fail, and value() may be read only after ThrowIfError() has returned
       // false. A default DomException stands for success.
       if (ThrowIfError(removed.IsError() ? removed.error() : DomException())) {
         return Nothing();
       }
       return ToScript(removed.value());
     }},
};

// Filled in by position, so the length callback must stay before the getter. Indexing returns the
// same string as item() does for that index.
const ScriptIndexedProperties kIndexed = {
    [](ScriptWrappable* self) {
      return static_cast<uint32_t>(Self(self).Length());
    },
    [](ScriptWrappable* self, uint32_t index) {
      return ToScript(Self(self).Item(index));
    },
};

// The default display of the HTML elements the rendering section gives
// one other than inline, without a cascade.
std::u16string DefaultDisplay(const Element& element) {
  // Elements outside HTML leave here, before the hidden test and the tag table, so neither has an
  // effect on them.
  if (!element.IsHtmlElement()) {
    return u"inline";
  }
  // Holds only the tags whose default differs from inline. A tag without a row, such as span,
  // falls through to the inline result at the end, so inline tags need no entry.
  static constexpr std::pair<std::u16string_view, std::u16string_view>
      kDisplays[] = {
          {u"address", u"block"},
          {u"article", u"block"},
          {u"aside", u"block"},
          {u"blockquote", u"block"},
          {u"body", u"block"},
          {u"center", u"block"},
          {u"dd", u"block"},
          {u"details", u"block"},
          {u"dialog", u"block"},
          {u"dir", u"block"},
          {u"div", u"block"},
          {u"dl", u"block"},
          {u"dt", u"block"},
          {u"fieldset", u"block"},
          {u"figcaption", u"block"},
          {u"figure", u"block"},
          {u"footer", u"block"},
          {u"form", u"block"},
          {u"h1", u"block"},
          {u"h2", u"block"},
          {u"h3", u"block"},
          {u"h4", u"block"},
          {u"h5", u"block"},
          {u"h6", u"block"},
          {u"header", u"block"},
          {u"hgroup", u"block"},
          {u"hr", u"block"},
          {u"html", u"block"},
          {u"legend", u"block"},
          {u"listing", u"block"},
          {u"main", u"block"},
          {u"menu", u"block"},
          {u"nav", u"block"},
          {u"ol", u"block"},
          {u"optgroup", u"block"},
          {u"option", u"block"},
          {u"p", u"block"},
          {u"plaintext", u"block"},
          {u"pre", u"block"},
          {u"search", u"block"},
          {u"section", u"block"},
          {u"summary", u"block"},
          {u"ul", u"block"},
          {u"xmp", u"block"},
          {u"li", u"list-item"},
          {u"table", u"table"},
          {u"caption", u"table-caption"},
          {u"colgroup", u"table-column-group"},
          {u"col", u"table-column"},
          {u"thead", u"table-header-group"},
          {u"tbody", u"table-row-group"},
          {u"tfoot", u"table-footer-group"},
          {u"tr", u"table-row"},
          {u"td", u"table-cell"},
          {u"th", u"table-cell"},
          {u"ruby", u"ruby"},
          {u"rt", u"ruby-text"},
          {u"area", u"none"},
          {u"base", u"none"},
          {u"datalist", u"none"},
          {u"head", u"none"},
          {u"link", u"none"},
          {u"meta", u"none"},
          {u"noembed", u"none"},
          {u"noframes", u"none"},
          {u"param", u"none"},
          {u"rp", u"none"},
          {u"script", u"none"},
          {u"style", u"none"},
          {u"template", u"none"},
          {u"title", u"none"},
          {u"input", u"inline-block"},
          {u"button", u"inline-block"},
          {u"select", u"inline-block"},
          {u"textarea", u"inline-block"},
      };
  // [hidden] is display: none in the rendering section's sheet, over
  // the elements' own.
  if (element.GetAttributeValue(Atom::Intern("hidden"))) {
    return u"none";
  }
  // The view points into the atom's record, which lives as long as the process, so it stays valid
  // through the loop.
  const std::u16string_view name = element.local_name().view();
  for (const auto& [tag, display] : kDisplays) {
    // A whole-name, case-sensitive match against the lower-case tags in the table; the search
    // stops at the first hit.
    if (tag == name) {
      return std::u16string(display);
    }
  }
  return u"inline";
}

}  // namespace

// No constructor and no parent are set; script receives these objects through ToScript().
const ScriptInterface kCssStyleDeclarationInterface = {
    .name = "CSSStyleDeclaration",
    .operations = kOperations,
    .attributes = kAttributes,
    .indexed = &kIndexed,
};

// Has no null branch of its own, unlike the collection wrappers, so |style| is expected to be a
// real object.
CefRefPtr<CefV8Value> ToScript(CssStyleDeclaration* style) {
  return ScriptEngine::Current()->Wrap(style, kCssStyleDeclarationInterface);
}

// For a div with style="color: red; display: flex" the list starts as display: block. Color is
// then appended and display becomes flex, giving display: flex and color: red. Style sheets and
// values inherited from the parent take no part. The list is built from the attributes as they
// stand at the time of the call.
CefRefPtr<CssStyleDeclaration> ComputedStyle(Element& element) {
  std::vector<CssDeclaration> declarations;
  CssDeclaration display;
  display.name = u"display";
  display.value = DefaultDisplay(element);
  // Display must be the first entry, because the loop below overwrites it as declarations[0]. An
  // index is used since a reference would dangle once push_back() reallocates the vector.
  declarations.push_back(std::move(display));
  // A null pointer means there is no style attribute, and the result then holds display alone.
  if (const std::u16string* text =
          element.GetAttributeValue(Atom::Intern("style"))) {
    for (CssDeclaration& declaration : CssStyleDeclaration::Parse(*text)) {
      // Priority matters only while declarations compete; the computed result reports plain
      // values, so the flag is cleared even for "!important".
      declaration.important = false;
      if (declaration.name == u"display") {
        // Replaced in place rather than appended, so display appears once. It also means an inline
        // display wins over the none that a hidden attribute produced.
        declarations[0].value = std::move(declaration.value);
      } else {
        // Other properties are appended in the order Parse() yields them, with no check for
        // repeats here.
        declarations.push_back(std::move(declaration));
      }
    }
  }
  // Created read-only, since these values are derived and are not the element's own style
  // attribute.
  return CssStyleDeclaration::CreateReadOnly(element, std::move(declarations));
}

}  // namespace velto::renderer::dom
