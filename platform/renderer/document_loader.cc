#include "platform/renderer/document_loader.h"

#include <utility>

#include "platform/common/string_util.h"
#include "platform/common/url_util.h"
#include "platform/renderer/dom/atom.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/dom/html_script_element.h"
#include "platform/renderer/html/document_tree_builder.h"
#include "platform/renderer/html/html_text.h"

namespace velto::renderer {

namespace {

struct ScriptAttributeNames {
  dom::Atom async = dom::Atom::Intern(u"async");
  dom::Atom charset = dom::Atom::Intern(u"charset");
  dom::Atom defer = dom::Atom::Intern(u"defer");
  dom::Atom language = dom::Atom::Intern(u"language");
  dom::Atom src = dom::Atom::Intern(u"src");
  dom::Atom type = dom::Atom::Intern(u"type");
};

const ScriptAttributeNames& AttributeNames() {
  static const ScriptAttributeNames names;
  return names;
}

std::optional<std::string> Utf8Attribute(const dom::Element& element,
                                         dom::Atom name) {
  const std::u16string* value = element.GetAttributeValue(name);
  return value ? std::optional(UTF16ToUTF8(*value)) : std::nullopt;
}

bool IsClassic(const dom::Element& script) {
  const std::optional<std::string> type =
      Utf8Attribute(script, AttributeNames().type);
  const std::optional<std::string> language =
      Utf8Attribute(script, AttributeNames().language);
  return IsClassicScript(type, language);
}

}  // namespace

DocumentLoader::DocumentLoader(CefRefPtr<dom::Document> document,
                               std::string utf8_markup,
                               TextEncoding encoding,
                               Client* client)
    : document_(std::move(document)),
      encoding_(encoding),
      client_(client),
      builder_(
          std::make_unique<dom::DocumentTreeBuilder>(document_,
                                                     std::move(utf8_markup))) {
  document_->set_ready_state(dom::Document::ReadyState::kLoading);
}

DocumentLoader::~DocumentLoader() = default;

void DocumentLoader::Start() {
  if (state_ != State::kNotStarted) {
    return;
  }
  state_ = State::kParsing;
  Advance();
}

void DocumentLoader::Advance() {
  if (advancing_) {
    return;
  }
  advancing_ = true;
  const WeakPtr<DocumentLoader> self = weak_factory_.GetWeakPtr();
  while (Step()) {
  }
  if (self) {
    advancing_ = false;
  }
}

bool DocumentLoader::Step() {
  switch (state_) {
    case State::kParsing:
      return ParseToNextScript();
    case State::kRunningDeferredScripts:
      return RunNextDeferredScript();
    case State::kNotStarted:
    case State::kWaitingForScript:
    case State::kWaitingForDeferredScript:
    case State::kLoaded:
      break;
  }
  return false;
}

bool DocumentLoader::ParseToNextScript() {
  const WeakPtr<DocumentLoader> self = weak_factory_.GetWeakPtr();
  CefRefPtr<dom::Element> script = builder_->Continue();
  const int line = builder_->script_line();
  if (!committed_) {
    committed_ = true;
    client_->DocumentCommitted();
    if (!self) {
      return false;
    }
  }
  if (!script) {
    FinishParsing();
    // A listener may have ended the load.
    return static_cast<bool>(self);
  }
  PrepareScript(*script, line);
  return static_cast<bool>(self);
}

void DocumentLoader::PrepareScript(dom::Element& script, int line) {
  const ScriptAttributeNames& names = AttributeNames();
  auto* html_script = script.IsHtmlElement()
                          ? static_cast<dom::HtmlScriptElement*>(&script)
                          : nullptr;
  if (html_script && html_script->already_started()) {
    return;
  }
  if (!document_->scripting_enabled()) {
    return;
  }
  const std::u16string* src = script.GetAttributeValue(names.src);
  std::u16string text = script.ChildTextContent();
  if ((!src && text.empty()) || !script.IsConnected() || !IsClassic(script)) {
    return;
  }
  if (html_script) {
    html_script->set_already_started(true);
  }
  if (!src) {
    ExecuteScript(script, text, document_->url(), line);
    return;
  }
  // An empty or unreadable src runs nothing and fetches nothing: the
  // script's error event fires here.
  const std::u16string url =
      src->empty() ? std::u16string() : ResolveUrl(document_->BaseUrl(), *src);
  if (url.empty()) {
    return;
  }
  PendingScript pending{.element = CefRefPtr<dom::Element>(&script),
                        .url = url,
                        .fallback = encoding_};
  if (const std::optional<std::string> charset =
          Utf8Attribute(script, names.charset)) {
    pending.fallback = EncodingForLabel(*charset).value_or(encoding_);
  }
  // A deferred script runs once the tree is in; an async one runs here,
  // as if its fetch had ended just as the parser reached it.
  if (script.GetAttributeValue(names.defer) &&
      !script.GetAttributeValue(names.async)) {
    deferred_scripts_.push_back(std::move(pending));
    return;
  }
  FetchAndExecute(std::move(pending), State::kParsing);
}

void DocumentLoader::FetchAndExecute(PendingScript script, State then) {
  state_ = then == State::kParsing ? State::kWaitingForScript
                                   : State::kWaitingForDeferredScript;
  const std::u16string url = script.url;
  const TextEncoding fallback = script.fallback;
  client_->FetchScript(
      url, fallback,
      [self = weak_factory_.GetWeakPtr(), element = std::move(script.element),
       url, then](std::optional<std::u16string> text) {
        if (!self) {
          return;
        }
        // A failed fetch runs nothing and the load goes on: the script's
        // error event fires here, its load event after it ran.
        if (text) {
          self->ExecuteScript(*element, *text, url, 1);
        }
        if (!self) {
          return;
        }
        self->state_ = then;
        self->Advance();
      });
}

void DocumentLoader::ExecuteScript(dom::Element& script,
                                   const std::u16string& text,
                                   const std::u16string& url,
                                   int line) {
  // Moved to another document since it was prepared: it runs nowhere.
  if (&script.document() != document_.get()) {
    return;
  }
  // Locals: the client may end this loader while the script runs.
  const CefRefPtr<dom::Document> document = document_;
  Client* const client = client_;
  const CefRefPtr<dom::Element> previous = document->current_script();
  document->set_current_script(CefRefPtr<dom::Element>(&script));
  client->EvaluateScript(text, url, line);
  document->set_current_script(previous);
}

void DocumentLoader::UpdateReadiness(dom::Document::ReadyState state) {
  if (document_->ready_state() == state) {
    return;
  }
  document_->set_ready_state(state);
  // Locals: a listener may end this loader.
  const CefRefPtr<dom::Document> document = document_;
  FireEvent(u"readystatechange", *document);
}

void DocumentLoader::FinishParsing() {
  state_ = State::kRunningDeferredScripts;
  UpdateReadiness(dom::Document::ReadyState::kInteractive);
}

bool DocumentLoader::RunNextDeferredScript() {
  if (deferred_scripts_.empty()) {
    const WeakPtr<DocumentLoader> self = weak_factory_.GetWeakPtr();
    const CefRefPtr<dom::Document> document = document_;
    // Bubbles: the document's parent for it is its window.
    FireEvent(u"DOMContentLoaded", *document, {.bubbles = true});
    if (self) {
      FinishLoad();
    }
    return false;
  }
  PendingScript next = std::move(deferred_scripts_.front());
  deferred_scripts_.pop_front();
  const WeakPtr<DocumentLoader> self = weak_factory_.GetWeakPtr();
  FetchAndExecute(std::move(next), State::kRunningDeferredScripts);
  return static_cast<bool>(self);
}

void DocumentLoader::FinishLoad() {
  // Images and style sheets load on their own, as the frame's OnLoadEnd
  // never waited for them; the client waits for the child frames.
  state_ = State::kLoaded;
  const WeakPtr<DocumentLoader> self = weak_factory_.GetWeakPtr();
  Client* const client = client_;
  UpdateReadiness(dom::Document::ReadyState::kComplete);
  if (!self) {
    return;
  }
  client->DocumentLoaded();
}

// static
void DocumentLoader::FireWindowLoad(dom::Document& document) {
  // At the window, showing the document as its target (<body onload> is
  // the window's onload); a document without a window fires none.
  if (EventTarget* window = document.event_parent().window()) {
    const CefRefPtr<EventTarget> hold(window);
    const CefRefPtr<dom::Document> hold_document(&document);
    FireEvent(u"load", *window, {}, &document);
  }
}

}  // namespace velto::renderer
