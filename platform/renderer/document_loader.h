// The load of one committed document: its tree built by the parser with
// each parser-inserted script run at its place, seeing the tree up to
// itself; then the end of parsing (deferred scripts) and of the load, with
// the document's readyState along the way. A step that waits (a script's
// fetch) resumes from its answer, so the parser can stand still while the
// render thread runs other work; today's client answers at once.
//
// The client may end the load from any call it gets (a script that
// replaces the document destroys this loader): nothing here touches the
// loader after such a call unless it still lives.
#ifndef PLATFORM_RENDERER_DOCUMENT_LOADER_H_
#define PLATFORM_RENDERER_DOCUMENT_LOADER_H_

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "include/internal/cef_ptr.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/encoding/text_encoding.h"

namespace velto::renderer {

namespace dom {
class DocumentTreeBuilder;
class Element;
}  // namespace dom

class DocumentLoader {
 public:
  class Client {
   public:
    // The tree is in up to the first script, or whole when there is none:
    // the browser hears of the document now, before any script runs.
    virtual void DocumentCommitted() = 0;
    // Runs a classic script; document.currentScript is its element.
    virtual void EvaluateScript(const std::u16string& text,
                                const std::u16string& url,
                                int line) = 0;
    // Fetches an external script and decodes it (a BOM, else the
    // response's charset, else |fallback|); |done| gets its text, or
    // nullopt when the fetch failed.
    virtual void FetchScript(
        const std::u16string& url,
        TextEncoding fallback,
        std::function<void(std::optional<std::u16string>)> done) = 0;
    // readyState is complete: the document's own load has ended; the
    // client calls FireWindowLoad() once nothing else delays it (its
    // frames).
    virtual void DocumentLoaded() = 0;

   protected:
    virtual ~Client() = default;
  };

  enum class State {
    kNotStarted,
    // Inserting the parsed nodes, running each script at its end tag.
    kParsing,
    // The parser waits for a script's fetch.
    kWaitingForScript,
    // The tree is in (interactive); the deferred scripts run in order.
    kRunningDeferredScripts,
    kWaitingForDeferredScript,
    // complete; the client has heard.
    kLoaded,
  };

  // Parses |utf8_markup| for |document|, an empty document whose fields
  // (URL, encoding, scripting) are set; |encoding| is what its bytes were
  // read as, which its external scripts fall back to. Nothing is inserted
  // until Start().
  DocumentLoader(CefRefPtr<dom::Document> document,
                 std::string utf8_markup,
                 TextEncoding encoding,
                 Client* client);
  ~DocumentLoader();
  DocumentLoader(const DocumentLoader&) = delete;
  DocumentLoader& operator=(const DocumentLoader&) = delete;

  // The window's load event, at the end of the frame's load. Listeners
  // may end the document.
  static void FireWindowLoad(dom::Document& document);

  // Runs the load as far as it goes without waiting.
  void Start();
  State state() const { return state_; }

 private:
  struct PendingScript {
    CefRefPtr<dom::Element> element;
    std::u16string url;
    TextEncoding fallback;
  };

  // Runs steps until one waits, the load ends or the loader has gone.
  void Advance();
  // One step; false when nothing more can be done now (or the loader has
  // gone).
  bool Step();
  bool ParseToNextScript();
  bool RunNextDeferredScript();
  // "Prepare the script element", for a script the parser just ended.
  void PrepareScript(dom::Element& script, int line);
  // Fetches |script| and runs it, then goes on in |then|.
  void FetchAndExecute(PendingScript script, State then);
  // "Execute the script element".
  void ExecuteScript(dom::Element& script,
                     const std::u16string& text,
                     const std::u16string& url,
                     int line);
  // "Update the current document readiness", with its readystatechange.
  void UpdateReadiness(dom::Document::ReadyState state);
  // "The end": the parser has stopped.
  void FinishParsing();
  void FinishLoad();

  const CefRefPtr<dom::Document> document_;
  const TextEncoding encoding_;
  Client* const client_;
  std::unique_ptr<dom::DocumentTreeBuilder> builder_;
  State state_ = State::kNotStarted;
  bool committed_ = false;
  // Set while Advance() runs, so a fetch that answers within its request
  // leaves the going on to the loop already running.
  bool advancing_ = false;
  // "The list of scripts that will execute when the document has finished
  // parsing".
  std::deque<PendingScript> deferred_scripts_;
  WeakPtrFactory<DocumentLoader> weak_factory_{this};
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOCUMENT_LOADER_H_
