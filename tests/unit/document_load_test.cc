// A document's load as a frame runs it (DocumentLoader and
// FrameTreeObserver over a real tree, with the frame's side recorded):
// what runs, loads and is fetched, in what order, what each script sees
// of the tree, the ready states, child frames following the iframes in
// the tree, and title changes once each. Script-free: a "script" is C++
// that the test runs where the page's script would run.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/renderer/document_loader.h"
#include "platform/renderer/dom/character_data.h"
#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/element.h"
#include "platform/renderer/dom/html_collection.h"
#include "platform/renderer/dom/text.h"
#include "platform/renderer/frame_tree_observer.h"

namespace velto::renderer {
namespace {

using dom::Document;
using dom::Element;
using testing::ElementsAre;

constexpr char16_t kPageUrl[] = u"http://h/dir/page.html";

std::string Utf8(const std::u16string& text) {
  return UTF16ToUTF8(text);
}

const char* ReadyStateName(Document::ReadyState state) {
  switch (state) {
    case Document::ReadyState::kLoading:
      return "loading";
    case Document::ReadyState::kInteractive:
      return "interactive";
    case Document::ReadyState::kComplete:
      return "complete";
  }
  return "?";
}

// One committed document with the frame's side of its load written down,
// one line per thing the frame is asked to do.
class RecordedLoad : public DocumentLoader::Client,
                     public FrameTreeObserver::Client {
 public:
  // What a script does when it runs, by its text (or URL, for an external
  // one); scripts without one are only recorded.
  using Script = std::function<void(Document&)>;

  explicit RecordedLoad(std::string markup,
                        TextEncoding encoding = TextEncoding::kUtf8,
                        bool scripting = true)
      : document_(Document::Create()) {
    document_->set_url(kPageUrl);
    document_->set_scripting_enabled(scripting);
    observer_ = std::make_unique<FrameTreeObserver>(document_, this);
    loader_ = std::make_unique<DocumentLoader>(document_, std::move(markup),
                                               encoding, this);
  }

  // Runs the load; the log, with "loaded" last when it ended.
  const std::vector<std::string>& Run() {
    loader_->Start();
    return log;
  }

  Document& document() { return *document_; }
  DocumentLoader* loader() { return loader_.get(); }
  void EndLoad() { loader_.reset(); }

  std::vector<std::string> log;
  std::map<std::string, Script> scripts;
  // External scripts' text by URL; a URL not here fails to load.
  std::map<std::string, std::string> resources;
  // When set, fetches wait here until the test answers them.
  bool hold_fetches = false;
  std::vector<std::function<void()>> held_fetches;

  // DocumentLoader::Client methods:
  void DocumentCommitted() override {
    log.push_back("commit " + (document_->TitleElement()
                                   ? "title=" + Utf8(document_->Title())
                                   : std::string("untitled")));
    observer_->Start();
  }
  void EvaluateScript(const std::u16string& text,
                      const std::u16string& url,
                      int line) override {
    EXPECT_TRUE(document_->current_script()) << Utf8(text);
    const std::string key = url == kPageUrl ? Utf8(text) : Utf8(url);
    log.push_back(url == kPageUrl ? "script@" + std::to_string(line) + " " + key
                                  : "script " + key);
    if (auto it = scripts.find(key); it != scripts.end()) {
      it->second(*document_);
    }
  }
  void FetchScript(
      const std::u16string& url,
      TextEncoding fallback,
      std::function<void(std::optional<std::u16string>)> done) override {
    log.push_back("fetch " + Utf8(url) + " " +
                  std::string(EncodingName(fallback)));
    auto answer = [this, url, done = std::move(done)] {
      auto it = resources.find(Utf8(url));
      done(it == resources.end()
               ? std::nullopt
               : std::optional<std::u16string>(UTF8ToUTF16(it->second)));
    };
    if (hold_fetches) {
      held_fetches.push_back(std::move(answer));
      return;
    }
    answer();
  }
  void DocumentLoaded() override { log.emplace_back("loaded"); }

  // FrameTreeObserver::Client methods:
  void CreateChildFrame(Element& iframe,
                        const std::u16string& url,
                        const std::u16string& name) override {
    log.push_back("iframe " + Utf8(url) + " name=" + Utf8(name));
    frames.push_back(&iframe);
  }
  void ReleaseChildFrame(Element& iframe) override {
    auto it = std::find(frames.begin(), frames.end(), &iframe);
    if (it == frames.end()) {
      return;
    }
    log.push_back("release " + Utf8(*iframe.GetAttribute(u"src")));
    frames.erase(it);
  }
  void FetchSubresource(const std::u16string& url,
                        cef_resource_type_t type) override {
    log.push_back((type == RT_IMAGE ? "img " : "css ") + Utf8(url));
  }
  void TitleChanged(const std::u16string& title) override {
    log.push_back("title " + Utf8(title));
  }

  // The iframes that have a frame, as the frame's children_ would.
  std::vector<Element*> frames;

 private:
  CefRefPtr<Document> document_;
  std::unique_ptr<FrameTreeObserver> observer_;
  std::unique_ptr<DocumentLoader> loader_;
};

std::vector<std::string> LoadLog(const std::string& markup) {
  RecordedLoad load(markup);
  return load.Run();
}

CefRefPtr<Element> MakeElement(Document& document, const char16_t* name) {
  return document.CreateElement(name).TakeValue();
}

TEST(DocumentLoadTest, EverythingComesInDocumentOrderAfterTheCommit) {
  RecordedLoad load(
      "<!DOCTYPE html><html><head><title>T</title>"
      "<link rel=stylesheet href=a.css>"
      "<script src=lib.js></script>"
      "<script>var a = 1;</script>"
      "</head><body>"
      "<img src=\"p.png\">"
      "<div><iframe src=\"f.html\" name=\"left\"></iframe>"
      "<p><iframe name=right></iframe></p></div>"
      "<script>b()</script>"
      "<link rel=\"Preload StyleSheet\" href=late.css>"
      "</body></html>");
  load.resources["http://h/dir/lib.js"] = "lib()";
  // The style sheet the parser met before the first script waits for the
  // commit, so the browser hears of the document first.
  EXPECT_THAT(load.Run(),
              ElementsAre("commit title=T", "css http://h/dir/a.css",
                          "fetch http://h/dir/lib.js UTF-8",
                          "script http://h/dir/lib.js", "script@1 var a = 1;",
                          "img http://h/dir/p.png",
                          "iframe http://h/dir/f.html name=left",
                          "iframe about:blank name=right", "script@1 b()",
                          "css http://h/dir/late.css", "loaded"));
}

TEST(DocumentLoadTest, InlineScriptLinesAreWhereTheTextStarts) {
  EXPECT_THAT(LoadLog("<html>\n"                             // 1
                      "<head>\n"                             // 2
                      "<script>\n"                           // 3: the text
                      "one();</script>\n"                    // 4
                      "</head>\n"                            // 5
                      "<body>\n"                             // 6
                      "<p>x</p><script>two()</script>\n"     // 7
                      "<script></script>\n"                  // 8: runs nothing
                      "<script src=''>ignored()</script>\n"  // 9: nor this
                      "</body></html>\n"),
              ElementsAre("commit untitled", "script@3 \none();",
                          "script@7 two()", "loaded"));
}

TEST(DocumentLoadTest, ScriptTextIsRaw) {
  EXPECT_THAT(
      LoadLog("<script>if (a < b && c > d) x = '<img src=no.png>&amp;';"
              "</script><script>document.write('</scr' + 'ipt>');</script>"),
      ElementsAre("commit untitled",
                  "script@1 if (a < b && c > d) x = '<img src=no.png>&amp;';",
                  "script@1 document.write('</scr' + 'ipt>');", "loaded"));
}

TEST(DocumentLoadTest, OnlyClassicScriptsRun) {
  const struct {
    const char* attributes;
    bool runs;
  } kCases[] = {
      {"", true},
      {"type=''", true},
      {"type='text/javascript'", true},
      {"type=' TEXT/JavaScript '", true},
      {"type='application/javascript'", true},
      {"type='application/x-javascript'", true},
      {"type='text/ecmascript'", true},
      {"type='text/javascript1.5'", true},
      {"language='JavaScript'", true},
      {"language=''", true},
      {"type='text/template'", false},
      {"type='text/x-handlebars-template'", false},
      {"type='application/json'", false},
      {"type='module'", false},
      {"type='text/javascript; charset=utf-8'", false},
      {"language='vbscript'", false},
  };
  for (const auto& c : kCases) {
    const std::vector<std::string> log =
        LoadLog(std::string("<script ") + c.attributes + ">x()</script>");
    EXPECT_EQ(log.size(), c.runs ? 3u : 2u) << c.attributes;
  }
}

TEST(DocumentLoadTest, TheCommitCarriesTheTreesTitle) {
  const struct {
    const char* markup;
    const char* commit;
  } kCases[] = {
      {"<title>Hello</title>", "commit title=Hello"},
      {"<title>  a \n\t b\r\n  c  </title>", "commit title=a b c"},
      {"<title></title>", "commit title="},
      {"<title>   </title>", "commit title="},
      {"<p>no title</p>", "commit untitled"},
      {"", "commit untitled"},
      {"<title>First</title><title>Second</title>", "commit title=First"},
      {"<title>A &amp; B &lt;i&gt;</title>", "commit title=A & B <i>"},
      {"<title>x <b>bold</b> y</title>", "commit title=x <b>bold</b> y"},
      {"<title>\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9</title>",
       "commit title=\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9"},
      // Non-breaking spaces are not collapsed.
      {"<title>&nbsp;a&nbsp;</title>",
       "commit title=\xC2\xA0"
       "a\xC2\xA0"},
      {"<body><title>late</title></body>", "commit title=late"},
      // An SVG title is not the document's.
      {"<svg><title>icon</title></svg>", "commit untitled"},
      {"<template><title>inert</title></template>", "commit untitled"},
      {"<title>unclosed", "commit title=unclosed"},
  };
  for (const auto& c : kCases) {
    EXPECT_THAT(LoadLog(c.markup), ElementsAre(c.commit, "loaded")) << c.markup;
  }
}

// The browser hears of the document before its first script runs: a title
// the parser reaches after that script comes as a change.
TEST(DocumentLoadTest, ATitleAfterTheFirstScriptComesAsAChange) {
  EXPECT_THAT(
      LoadLog("<head><script>a()</script><title>Late</title>"
              "<title>Later</title></head>"),
      ElementsAre("commit untitled", "script@1 a()", "title Late", "loaded"));
}

TEST(DocumentLoadTest, IframesSrcAndName) {
  EXPECT_THAT(
      LoadLog("<body><iframe src=''></iframe><iframe src='  '></iframe>"
              "<iframe></iframe><iframe src='a.html?x=1&amp;y=2' name='n'>"
              "</iframe><div><div><iframe src='/deep.html'>fallback "
              "<iframe src=no></iframe></iframe></div></div>"
              "<iframe src='https://other/x'></iframe></body>"),
      ElementsAre("commit untitled", "iframe about:blank name=",
                  "iframe about:blank name=", "iframe about:blank name=",
                  "iframe http://h/dir/a.html?x=1&y=2 name=n",
                  "iframe http://h/deep.html name=",
                  "iframe https://other/x name=", "loaded"));
}

TEST(DocumentLoadTest, ImagesAndStyleSheets) {
  EXPECT_THAT(
      LoadLog("<link rel=stylesheet href=one.css>"
              "<link rel=icon href=favicon.ico>"
              "<link rel='alternate stylesheet' href=alt.css>"
              "<link rel=stylesheet>"
              "<link rel=STYLESHEET href='  two.css  '>"
              "<img><img src=''><img src='a b.png'>"
              "<img alt=x src=//cdn/x.gif>"),
      ElementsAre("commit untitled", "css http://h/dir/one.css",
                  "css http://h/dir/two.css", "img http://h/dir/a%20b.png",
                  "img http://cdn/x.gif", "loaded"));
}

// Template contents live in a document of their own; what a <noscript>
// holds is text to a browser with script on, so the tag-manager iframe that
// pages put there is never a frame, nor its image a fetch.
TEST(DocumentLoadTest, TemplateAndNoscriptContentsLoadNothing) {
  EXPECT_THAT(
      LoadLog("<head><noscript><link rel=stylesheet href=no.css></noscript>"
              "</head><body><template><script>no()</script><img src=no.png>"
              "<iframe src=no.html></iframe></template>"
              "<noscript><iframe src=\"tag.html\"></iframe><img src=no.png>"
              "<title>no</title><script>no()</script></noscript>"
              "<script>yes()</script>"),
      ElementsAre("commit untitled", "script@1 yes()", "loaded"));
}

// With script off (CefBrowserSettings.javascript) no script element runs
// or is fetched, and a <noscript> is markup, so what it holds loads.
TEST(DocumentLoadTest, WithScriptOffNoScriptRunsAndNoscriptLoads) {
  RecordedLoad load(
      "<script>no()</script><script src=no.js></script>"
      "<script defer src=later.js></script><p>x</p>"
      "<noscript><iframe src=tag.html></iframe><img src=pixel.png>"
      "</noscript>",
      TextEncoding::kUtf8, /*scripting=*/false);
  load.resources["http://h/dir/no.js"] = "no()";
  EXPECT_THAT(load.Run(), ElementsAre("commit untitled",
                                      "iframe http://h/dir/tag.html name=",
                                      "img http://h/dir/pixel.png", "loaded"));
  EXPECT_EQ(load.document().ready_state(), Document::ReadyState::kComplete);
}

// The base URL is the tree's first <base href> when each URL is read.
TEST(DocumentLoadTest, UrlsResolveAgainstTheBaseAsItStands) {
  RecordedLoad load(
      "<img src=before.png><base target=_top><base href='http://b/x/'>"
      "<base href='other/'><img src=a.png><script src=s.js></script>"
      "<script>move()</script><img src=c.png>");
  load.resources["http://b/x/s.js"] = "";
  load.scripts["move()"] = [](Document& document) {
    Element* base = dom::HtmlCollection::ByTagName(document, u"base")->Item(1);
    ASSERT_TRUE(base);
    base->SetAttribute(u"href", u"http://c/").IsError();
  };
  EXPECT_THAT(load.Run(),
              ElementsAre("commit untitled", "img http://h/dir/before.png",
                          "img http://b/x/a.png", "fetch http://b/x/s.js UTF-8",
                          "script http://b/x/s.js", "script@1 move()",
                          "img http://c/c.png", "loaded"));
}

TEST(DocumentLoadTest, MisnestedMarkupReachesTheSameScriptsAndFrames) {
  const struct {
    std::string markup;
    std::vector<std::string> log;
  } kCases[] = {
      // An unclosed script: the rest of the input is its text.
      {"<p>a<script>x()", {"script@1 x()"}},
      {"<script>a()</script><script>b()", {"script@1 a()", "script@1 b()"}},
      // Misnested tags and stray end tags.
      {"<b><i></b></i><img src=a.png></div></span><script>c()</script>",
       {"img http://h/dir/a.png", "script@1 c()"}},
      // The adoption agency reparents the iframe; it is one frame still.
      {"<a><p><iframe src=f.html></iframe></a>x</p><script>d()</script>",
       {"iframe http://h/dir/f.html name=", "script@1 d()"}},
      // Foster parenting: a script and an iframe in a table's text go
      // before the table.
      {"<table><tr><td>1</td></tr><iframe src=t.html></iframe>"
       "<script>t()</script></table>",
       {"iframe http://h/dir/t.html name=", "script@1 t()"}},
      {"<select><option>1<script>s()</script><iframe src=no></iframe>"
       "</select>",
       {"script@1 s()"}},
      // Content after </html> still belongs to the body.
      {"<html><body></body></html><script>late()</script>",
       {"script@1 late()"}},
      // Unquoted, duplicated and valueless attributes.
      {"<img src=a.png src=b.png><iframe name src=f.html>",
       {"img http://h/dir/a.png", "iframe http://h/dir/f.html name="}},
      // A MathML script is no script; an SVG one is.
      {"<math><script>m()</script></math><svg><script>v()</script></svg>",
       {"script@1 v()"}},
      // Invalid UTF-8 does not stop the parse.
      {"<script>'\xFF\xFE'</script><img src=x.png>",
       {"script@1 '\xEF\xBF\xBD\xEF\xBF\xBD'", "img http://h/dir/x.png"}},
      {"<<<>>><script", {}},
      {std::string("\0<script>n()</script>", 21), {"script@1 n()"}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> expected = {"commit untitled"};
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    expected.emplace_back("loaded");
    EXPECT_EQ(LoadLog(c.markup), expected) << c.markup;
  }
}

TEST(DocumentLoadTest, AScriptSeesTheTreeUpToItself) {
  RecordedLoad load(
      "<html><head><script>head()</script></head><body><p id=early></p>"
      "<script>body()</script><p id=later></p></body></html>");
  std::vector<std::string> seen;
  auto look = [&seen](Document& document) {
    Element* script = document.current_script();
    seen.push_back(
        std::string(ReadyStateName(document.ready_state())) +
        " body=" + (document.Body() ? "yes" : "null") +
        " early=" + (document.GetElementById(u"early") ? "yes" : "null") +
        " later=" + (document.GetElementById(u"later") ? "yes" : "null") +
        " last=" + (script && !script->next_sibling() ? "self" : "other"));
  };
  load.scripts["head()"] = look;
  load.scripts["body()"] = look;
  load.Run();
  EXPECT_THAT(seen,
              ElementsAre("loading body=null early=null later=null last=self",
                          "loading body=yes early=yes later=null last=self"));
  EXPECT_EQ(load.document().ready_state(), Document::ReadyState::kComplete);
  EXPECT_FALSE(load.document().current_script());
}

// A deferred script runs once the tree is in, in order, before the load
// ends; an async one and an inline one with defer run at their place.
TEST(DocumentLoadTest, DeferredScriptsRunAfterTheParser) {
  RecordedLoad load(
      "<head><script defer src=d1.js></script>"
      "<script async src=a.js></script>"
      "<script defer>inline()</script>"
      "<script defer async src=da.js></script>"
      "<script defer src=d2.js></script></head><body><p id=end></p>");
  for (const char* url : {"http://h/dir/d1.js", "http://h/dir/a.js",
                          "http://h/dir/da.js", "http://h/dir/d2.js"}) {
    load.resources[url] = "";
  }
  std::vector<std::string> states;
  auto look = [&states](Document& document) {
    states.push_back(std::string(ReadyStateName(document.ready_state())) +
                     (document.GetElementById(u"end") ? " whole" : " partial"));
  };
  load.scripts["http://h/dir/d1.js"] = look;
  load.scripts["http://h/dir/a.js"] = look;
  EXPECT_THAT(
      load.Run(),
      ElementsAre("commit untitled", "fetch http://h/dir/a.js UTF-8",
                  "script http://h/dir/a.js", "script@1 inline()",
                  "fetch http://h/dir/da.js UTF-8", "script http://h/dir/da.js",
                  "fetch http://h/dir/d1.js UTF-8", "script http://h/dir/d1.js",
                  "fetch http://h/dir/d2.js UTF-8", "script http://h/dir/d2.js",
                  "loaded"));
  EXPECT_THAT(states, ElementsAre("loading partial", "interactive whole"));
}

TEST(DocumentLoadTest, ExternalScriptsFallBackToTheirCharsetThenTheDocuments) {
  RecordedLoad load(
      "<script src=a.js charset=gb2312></script>"
      "<script src=b.js charset=no-such-thing></script>"
      "<script src=c.js></script>",
      TextEncoding::kBig5);
  EXPECT_THAT(load.Run(),
              ElementsAre("commit untitled", "fetch http://h/dir/a.js GBK",
                          "fetch http://h/dir/b.js Big5",
                          "fetch http://h/dir/c.js Big5", "loaded"));
}

// The parser waits for a script's fetch and goes on from its answer,
// whenever that comes.
TEST(DocumentLoadTest, TheParserWaitsForAScriptsFetch) {
  RecordedLoad load(
      "<p id=a></p><script src=slow.js></script><p id=b></p>"
      "<script defer src=later.js></script>");
  load.resources["http://h/dir/slow.js"] = "slow";
  load.hold_fetches = true;
  load.Run();
  EXPECT_EQ(load.loader()->state(), DocumentLoader::State::kWaitingForScript);
  EXPECT_FALSE(load.document().GetElementById(u"b"));
  ASSERT_EQ(load.held_fetches.size(), 1u);
  load.held_fetches[0]();
  EXPECT_TRUE(load.document().GetElementById(u"b"));
  EXPECT_EQ(load.loader()->state(),
            DocumentLoader::State::kWaitingForDeferredScript);
  EXPECT_EQ(load.document().ready_state(), Document::ReadyState::kInteractive);
  ASSERT_EQ(load.held_fetches.size(), 2u);
  // later.js fails: the load ends all the same.
  load.held_fetches[1]();
  EXPECT_THAT(load.log,
              ElementsAre("commit untitled", "fetch http://h/dir/slow.js UTF-8",
                          "script http://h/dir/slow.js",
                          "fetch http://h/dir/later.js UTF-8", "loaded"));
  EXPECT_EQ(load.loader()->state(), DocumentLoader::State::kLoaded);
}

TEST(DocumentLoadTest, AFailedFetchRunsNothingAndTheParseGoesOn) {
  EXPECT_THAT(
      LoadLog("<script src=missing.js></script><script>next()</script>"
              "<img src=i.png>"),
      ElementsAre("commit untitled", "fetch http://h/dir/missing.js UTF-8",
                  "script@1 next()", "img http://h/dir/i.png", "loaded"));
}

// A script that ends its document (a page that navigates at once through
// the client, an error page put in its place) ends the load there.
TEST(DocumentLoadTest, AScriptMayEndTheLoad) {
  for (const char* markup :
       {"<script>end()</script><script>after()</script><img src=i.png>",
        "<script defer src=d.js></script><script>end()</script>"}) {
    RecordedLoad load(markup);
    load.resources["http://h/dir/d.js"] = "";
    load.scripts["end()"] = [&load](Document&) { load.EndLoad(); };
    const std::vector<std::string> log = load.Run();
    ASSERT_GE(log.size(), 2u) << markup;
    EXPECT_EQ(log.back(), "script@1 end()") << markup;
  }
}

// Where a script moves nodes under the parser, the parser goes on filling
// the nodes it made wherever they now are: the iframe parsed into a
// removed element never joins the document, so it gets no frame, as in a
// browser.
TEST(DocumentLoadTest, AScriptThatRemovesAnOpenElement) {
  RecordedLoad load(
      "<div id=box><script>remove()</script><iframe src=in.html></iframe>"
      "</div><iframe src=after.html></iframe>");
  CefRefPtr<Element> box;
  load.scripts["remove()"] = [&box](Document& document) {
    box = document.GetElementById(u"box");
    box->parent()->RemoveChild(*box).IsError();
  };
  EXPECT_THAT(load.Run(),
              ElementsAre("commit untitled", "script@1 remove()",
                          "iframe http://h/dir/after.html name=", "loaded"));
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->IsConnected());
  EXPECT_EQ(Utf8(box->LastElementChild()->TagName()), "IFRAME");
}

// The frame's children follow the iframes in the tree, whoever moves them,
// during the parse or after the load.
TEST(DocumentLoadTest, ChildFramesFollowTheIframesInTheTree) {
  const struct {
    const char* name;
    std::function<void(Document&)> change;
    std::vector<std::string> log;
  } kCases[] = {
      {"insert",
       [](Document& document) {
         CefRefPtr<Element> iframe = MakeElement(document, u"iframe");
         iframe->SetAttribute(u"src", u"new.html").IsError();
         iframe->SetAttribute(u"name", u"n").IsError();
         document.Body()->AppendChild(iframe).IsError();
       },
       {"iframe http://h/dir/new.html name=n"}},
      {"insert in a subtree",
       [](Document& document) {
         CefRefPtr<Element> div = MakeElement(document, u"div");
         CefRefPtr<Element> iframe = MakeElement(document, u"iframe");
         div->AppendChild(iframe).IsError();
         document.Body()->AppendChild(div).IsError();
       },
       {"iframe about:blank name="}},
      {"made but never inserted",
       [](Document& document) {
         MakeElement(document, u"div")
             ->AppendChild(MakeElement(document, u"iframe"))
             .IsError();
       },
       {}},
      {"remove",
       [](Document& document) {
         Element* iframe = document.GetElementById(u"one");
         iframe->parent()->RemoveChild(*iframe).IsError();
       },
       {"release one.html"}},
      {"remove an ancestor",
       [](Document& document) {
         document.DocumentElement()->RemoveChild(*document.Body()).IsError();
       },
       {"release one.html", "release two.html"}},
      {"move",
       [](Document& document) {
         document.Body()
             ->AppendChild(document.GetElementById(u"one"))
             .IsError();
       },
       {"release one.html", "iframe http://h/dir/one.html name="}},
      {"replace the body's children",
       [](Document& document) { document.Body()->SetTextContent(u"gone"); },
       {"release one.html", "release two.html"}},
  };
  for (const auto& c : kCases) {
    for (bool during_parse : {true, false}) {
      RecordedLoad load(
          "<body><iframe id=one src=one.html></iframe>"
          "<div><iframe src=two.html></iframe></div>"
          "<script>change()</script>");
      if (during_parse) {
        load.scripts["change()"] = c.change;
      }
      load.Run();
      std::vector<std::string> expected = c.log;
      if (during_parse) {
        // What came after the script.
        load.log.erase(
            load.log.begin(),
            std::find(load.log.begin(), load.log.end(), "script@1 change()") +
                1);
        expected.emplace_back("loaded");
      } else {
        load.log.clear();
        c.change(load.document());
      }
      EXPECT_EQ(load.log, expected)
          << c.name << " during_parse=" << during_parse;
      size_t iframes = 0;
      for (Element* frame : load.frames) {
        EXPECT_TRUE(frame->IsConnected()) << c.name;
        ++iframes;
      }
      EXPECT_EQ(
          iframes,
          dom::HtmlCollection::ByTagName(load.document(), u"iframe")->length())
          << c.name;
    }
  }
}

// Each change of the title reaches the browser once; a mutation that
// leaves it as it was reaches it not at all.
TEST(DocumentLoadTest, TitleChangesOnceEach) {
  const struct {
    const char* name;
    const char* head;
    std::function<void(Document&)> change;
    std::vector<std::string> log;
  } kCases[] = {
      {"set",
       "<title>A</title>",
       [](Document& document) { document.SetTitle(u"B"); },
       {"title B"}},
      {"set twice",
       "<title>A</title>",
       [](Document& document) {
         document.SetTitle(u"B");
         document.SetTitle(u"C");
       },
       {"title B", "title C"}},
      {"set to the same",
       "<title>A</title>",
       [](Document& document) { document.SetTitle(u"A"); },
       {}},
      {"set to the same after collapsing",
       "<title>A</title>",
       [](Document& document) { document.SetTitle(u"  A "); },
       {}},
      {"set with no title element",
       "",
       [](Document& document) { document.SetTitle(u"New"); },
       {"title New"}},
      {"emptied",
       "<title>A</title>",
       [](Document& document) { document.SetTitle(u""); },
       {"title "}},
      {"its text's data",
       "<title>A</title>",
       [](Document& document) {
         static_cast<dom::CharacterData*>(
             document.TitleElement()->first_child())
             ->SetData(u"D");
       },
       {"title D"}},
      {"text appended",
       "<title>A</title>",
       [](Document& document) {
         document.TitleElement()
             ->AppendChild(document.CreateTextNode(u"ppend"))
             .IsError();
       },
       {"title Append"}},
      {"an element's text inside it",
       "<title>A</title>",
       [](Document& document) {
         document.TitleElement()
             ->AppendChild(MakeElement(document, u"b"))
             .IsError();
         document.TitleElement()->last_child()->SetTextContent(u"bold");
       },
       {}},
      {"removed",
       "<title>A</title>",
       [](Document& document) {
         Element* title = document.TitleElement();
         title->parent()->RemoveChild(*title).IsError();
       },
       {"title "}},
      {"a second title element",
       "<title>A</title>",
       [](Document& document) {
         CefRefPtr<Element> title = MakeElement(document, u"title");
         title->SetTextContent(u"Second");
         document.Body()->AppendChild(title).IsError();
       },
       {}},
      {"a title element before the first",
       "<title>A</title>",
       [](Document& document) {
         CefRefPtr<Element> title = MakeElement(document, u"title");
         title->SetTextContent(u"Before");
         document.Head()
             ->InsertBefore(title, document.Head()->first_child())
             .IsError();
       },
       {"title Before"}},
      {"a detached title's text",
       "<title>A</title>",
       [](Document& document) {
         MakeElement(document, u"title")->SetTextContent(u"Detached");
       },
       {}},
      {"the head replaced",
       "<title>A</title>",
       [](Document& document) { document.Head()->SetTextContent(u"x"); },
       {"title "}},
  };
  for (const auto& c : kCases) {
    RecordedLoad load(std::string("<head>") + c.head +
                      "</head><body><script>change()</script>");
    load.scripts["change()"] = c.change;
    std::vector<std::string> expected = {
        std::string("commit ") +
            (std::string(c.head).empty() ? "untitled" : "title=A"),
        "script@1 change()"};
    expected.insert(expected.end(), c.log.begin(), c.log.end());
    expected.emplace_back("loaded");
    EXPECT_EQ(load.Run(), expected) << c.name;
  }
}

}  // namespace
}  // namespace velto::renderer
