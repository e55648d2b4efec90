// What a page's XMLHttpRequest may read of another origin under
// velto-host, as the browser process decides it: two local servers (the
// page's and another, also reached under the name "localhost" as a third
// origin), what script sees, what each server was asked and what the
// console said. Also the local-file rules for web pages and file pages.

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/scoped_temp_dir.h"
#include "tests/e2e/typed_host_test.h"
#include "tests/support/http_test_server.h"

namespace velto::e2e {
namespace {

using nlohmann::json;
using test::HttpTestServer;

using Headers = std::vector<std::pair<std::string, std::string>>;

// Text() makes the plain reply, then the whole header list is replaced rather than added to, so
// the browser gets one text/html type and parses the body as a document whose scripts run.
HttpTestServer::Reply Page(const std::string& body) {
  HttpTestServer::Reply reply = HttpTestServer::Text(200, "OK", body);
  reply.headers = {{"Content-Type", "text/html"}};
  return reply;
}

// The search resumes after the text just put in, so a |to| that contains |from| is not replaced
// again. |from| must not be empty: an empty string is found at every position and the loop would
// not end.
std::string ReplaceAll(std::string text,
                       const std::string& from,
                       const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What a server is told to answer in one case. Header values may hold {A}, {B} or {C}, since the
// ports are known only to the fixture; Reply() fills them in when the answer is served.
struct Answer {
  int status = 200;
  Headers headers;
};

// One row of the table in WhatScriptReadsAndWhatTheServerWasAsked. The setters return the object
// itself so that a row reads as one chained expression, and a setter left out keeps its field's
// default: a plain GET to the other server, answered 200 with no CORS header.
struct CorsCase {
  // Sets all three parts at once: a setup script or body left out here becomes empty, even if an
  // earlier call in the chain had set it.
  CorsCase& Sends(std::string method_sent,
                  std::string setup_script = "",
                  std::string body_sent = "") {
    method = std::move(method_sent);
    setup = std::move(setup_script);
    body = std::move(body_sent);
    return *this;
  }
  CorsCase& Twice() {
    twice = true;
    return *this;
  }
  CorsCase& SameOrigin() {
    same_origin = true;
    return *this;
  }
  CorsCase& Answers(Answer reply) {
    answer = std::move(reply);
    return *this;
  }
  CorsCase& Preflight(Answer reply) {
    preflight = std::move(reply);
    return *this;
  }
  // Matters only when Answers() redirects to this case's "-next" path. The other server serves it,
  // whether the redirect names that server as {B} or as {C}.
  CorsCase& Next(Answer reply) {
    next = std::move(reply);
    return *this;
  }
  // With Twice() both results are expected in one string, joined by a space, such as
  // "200|body|null|null 200|body|null|null".
  CorsCase& Sees(std::string result) {
    seen = std::move(result);
    return *this;
  }
  // Each string must match what the free function Asked() prints for a request once the
  // placeholders are filled, so the order of the headers counts.
  CorsCase& Asked(std::vector<std::string> requests) {
    asked = std::move(requests);
    return *this;
  }
  // Give only the reason of a CORS refusal, as the test builds the "Access to XMLHttpRequest at
  // ..." start itself. A line that begins with "Refused" is taken as the whole message.
  CorsCase& Console(std::vector<std::string> lines) {
    console = std::move(lines);
    return *this;
  }

  std::string label;
  // Script's side: the method, what it does between open() and send()
  // (|x| is the request), the body, and whether it sends it twice.
  std::string method = "GET";
  // JavaScript pasted as it is into a function body of the page's script, so it has to be valid
  // there and must not contain a closing script tag.
  std::string setup;
  // An empty body is sent as null, because the page's script passes "c.body || null" to send().
  std::string body;
  bool twice = false;
  // The request goes to the page's own server.
  bool same_origin = false;
  // The server's side: its answer to the request, to a preflight (none:
  // 404), and, when the answer redirects to .../cN-next, the answer there.
  Answer answer;
  std::optional<Answer> preflight;
  Answer next;
  // What script saw, each time: "STATUS|TEXT|X-Secret|Set-Cookie" or the
  // exception's name.
  std::string seen;
  // What the servers were asked for this case's paths, in order.
  std::vector<std::string> asked;
  // The console's error lines, CORS ones without their common start.
  std::vector<std::string> console;
};

// Returns a fresh case by value for the setters to work on. The chain ends in a reference to this
// temporary, which the vector's initializer copies before the temporary is gone.
CorsCase Case(std::string label) {
  CorsCase c;
  c.label = std::move(label);
  return c;
}

// Starts with a space because it is appended directly to the sentence that gives the reason.
constexpr char kCredentialsHint[] =
    " The credentials mode of requests initiated by the XMLHttpRequest is "
    "controlled by the withCredentials attribute.";

// One request as the case's expectations name it: method, path, and the
// headers that tell what CORS did.
std::string Asked(const HttpTestServer::Request& request) {
  std::string line = request.method + " " + request.target;
  // This order is the order in the expected strings. A header not listed here never shows: /c13
  // also sets X-A, which can be seen only as "x-a" in the preflight's
  // Access-Control-Request-Headers.
  for (const char* name : {"Origin", "Cookie", "Access-Control-Request-Method",
                           "Access-Control-Request-Headers", "X-Token"}) {
    // An empty value is left out of the line, so an expectation without "Origin=" also checks that
    // no origin was sent, as for the same-origin case /c0.
    const std::string value = request.Header(name);
    if (!value.empty())
      line += std::string(" ") + name + "=" + value;
  }
  return line;
}

// Holds the two servers and the helpers that turn a case's placeholders into real origins. The
// servers belong to the fixture, so every test starts with new ones and their request lists hold
// that test's requests only.
class HostCorsTest : public TypedHostTest {
 protected:
  HostRun Run(const std::string& url, const std::string& last_call) {
    // The close command stands behind the wait for |last_call|, so the host is not told to close
    // while the page still has calls to make. |last_call| must therefore be the last thing the
    // page reports.
    ChildProcess* process =
        StartHost({"--url=" + url, RunTimeoutSwitch()},
                  {WaitFor(last_call).dump(), Command("close").dump()});
    if (!process)
      return {};
    return Finish(process);
  }

  // {A}: the page's origin; {B}: the other server's; {C}: that server
  // under another name, a third origin.
  std::string Fill(const std::string& text) const {
    // Url("") serves as the bare origin, without a path, so "{B}/c15-next" becomes a full URL and
    // "Origin={A}" the header's exact text. {C} has the other server's port but a different host
    // name, which is enough to make it a different origin.
    std::string filled = ReplaceAll(text, "{A}", page_server_.Url(""));
    filled = ReplaceAll(filled, "{B}", other_server_.Url(""));
    return ReplaceAll(
        filled, "{C}",
        "http://localhost:" + std::to_string(other_server_.port()));
  }

  HttpTestServer::Reply Reply(const Answer& answer,
                              const std::string& body,
                              const std::string& cookie_path) const {
    // The status text is "OK" for each status, 302 and 403 included; the cases tell answers apart
    // by their number.
    HttpTestServer::Reply reply =
        HttpTestServer::Text(answer.status, "OK", body);
    // Every answer carries a header that script may read only if it is same-origin or exposed, and
    // a cookie that script may never read from the response. The cookie is kept to the case's
    // path: in /c7 the first answer stores it, and the second request sends "got=1; c=1", the
    // cookie with the longer path first.
    reply.headers = {{"X-Secret", "s"},
                     {"Set-Cookie", "got=1; Path=" + cookie_path}};
    for (const auto& [name, value] : answer.headers)
      reply.headers.emplace_back(name, Fill(value));
    return reply;
  }

  HttpTestServer page_server_;
  HttpTestServer other_server_;
};

// Each case on a path of its own, so that neither cookies (kept to that
// path) nor the preflight cache (keyed by URL) carry over from another.
TEST_F(HostCorsTest, WhatScriptReadsAndWhatTheServerWasAsked) {
  const Headers allow_a = {{"Access-Control-Allow-Origin", "{A}"}};
  const Headers allow_any = {{"Access-Control-Allow-Origin", "*"}};
  // A request with credentials needs both: the origin by name, as /c5 is refused with "*", and
  // Allow-Credentials "true", as /c6 is refused without it.
  const Headers allow_a_credentials = {
      {"Access-Control-Allow-Origin", "{A}"},
      {"Access-Control-Allow-Credentials", "true"}};
  const std::string no_acao =
      "No 'Access-Control-Allow-Origin' header is present on the requested "
      "resource.";
  // The common start of the reasons for a preflight that failed as a response (/c15, /c16). A
  // preflight that succeeds but does not allow the method or header (/c11, /c12) is reported
  // without it.
  const std::string preflight_failed =
      "Response to preflight request doesn't pass access control check: ";
  // A case's position is its path: the first is /c0, the last /c20, and the expected requests and
  // "-next" locations spell that number out. Add new cases at the end, as one put in the middle
  // would shift the paths of all that follow it.
  std::vector<CorsCase> cases = {
      Case("same origin: no Origin, cookies, every header")
          .SameOrigin()
          .Sees("200|body|s|null")
          .Asked({"GET /c0 Cookie=c=1"}),
      Case("no Access-Control-Allow-Origin")
          .Sees("NetworkError")
          .Asked({"GET /c1 Origin={A}"})
          .Console({no_acao}),
      Case("any origin: safelisted headers only, no cookies")
          .Answers({200, allow_any})
          .Sees("200|body|null|null")
          .Asked({"GET /c2 Origin={A}"}),
      Case("this origin, X-Secret exposed, Set-Cookie never")
          .Answers(
              {200,
               {{"Access-Control-Allow-Origin", "{A}"},
                {"Access-Control-Expose-Headers", "X-Secret, Set-Cookie"}}})
          .Sees("200|body|s|null")
          .Asked({"GET /c3 Origin={A}"}),
      Case("another origin allowed")
          .Answers({200, {{"Access-Control-Allow-Origin", "http://else.test"}}})
          .Sees("NetworkError")
          .Asked({"GET /c4 Origin={A}"})
          .Console({"The 'Access-Control-Allow-Origin' header has a value "
                    "'http://else.test' that is not equal to the supplied "
                    "origin."}),
      Case("credentials and *")
          .Sends("GET", "x.withCredentials = true;")
          .Answers({200, allow_any})
          .Sees("NetworkError")
          .Asked({"GET /c5 Origin={A} Cookie=c=1"})
          .Console(
              {std::string(
                   "The value of the 'Access-Control-Allow-Origin' header in "
                   "the response must not be the wildcard '*' when the "
                   "request's credentials mode is 'include'.") +
               kCredentialsHint}),
      Case("credentials without Allow-Credentials")
          .Sends("GET", "x.withCredentials = true;")
          .Answers({200, allow_a})
          .Sees("NetworkError")
          .Asked({"GET /c6 Origin={A} Cookie=c=1"})
          .Console(
              {std::string(
                   "The value of the 'Access-Control-Allow-Credentials' "
                   "header in the response is '' which must be 'true' when "
                   "the request's credentials mode is 'include'.") +
               kCredentialsHint}),
      Case("credentials allowed: cookies go and come back")
          .Sends("GET", "x.withCredentials = true;")
          .Twice()
          .Answers({200, allow_a_credentials})
          .Sees("200|body|null|null 200|body|null|null")
          .Asked({"GET /c7 Origin={A} Cookie=c=1",
                  "GET /c7 Origin={A} Cookie=got=1; c=1"}),
      Case("a forbidden header is dropped, no preflight for it")
          .Sends("GET", "x.setRequestHeader('Cookie', 'x=1');")
          .Answers({200, allow_any})
          .Sees("200|body|null|null")
          .Asked({"GET /c8 Origin={A}"})
          .Console({"Refused to set unsafe header \"Cookie\""}),
      Case("POST text/plain goes without a preflight")
          .Sends("POST", "x.setRequestHeader('Content-Type', 'text/plain');",
                 "b")
          .Answers({200, allow_a})
          .Sees("200|body|null|null")
          .Asked({"POST /c9 Origin={A}"}),
      Case("PUT preflighted and allowed")
          .Sends("PUT")
          .Answers({200, allow_a})
          .Preflight({200,
                      {{"Access-Control-Allow-Origin", "{A}"},
                       {"Access-Control-Allow-Methods", "PUT"}}})
          .Sees("200|body|null|null")
          .Asked({"OPTIONS /c10 Origin={A} Access-Control-Request-Method=PUT",
                  "PUT /c10 Origin={A}"}),
      Case("PUT not among the allowed methods")
          .Sends("PUT")
          .Answers({200, allow_a})
          .Preflight({200,
                      {{"Access-Control-Allow-Origin", "{A}"},
                       {"Access-Control-Allow-Methods", "POST"}}})
          .Sees("NetworkError")
          .Asked({"OPTIONS /c11 Origin={A} Access-Control-Request-Method=PUT"})
          .Console({"Method PUT is not allowed by Access-Control-Allow-Methods "
                    "in preflight response."}),
      Case("a header the preflight does not allow")
          .Sends("GET", "x.setRequestHeader('X-Token', '1');")
          .Answers({200, allow_a})
          .Preflight({200, allow_a})
          .Sees("NetworkError")
          .Asked({"OPTIONS /c12 Origin={A} Access-Control-Request-Method=GET "
                  "Access-Control-Request-Headers=x-token"})
          .Console({"Request header field x-token is not allowed by "
                    "Access-Control-Allow-Headers in preflight response."}),
      Case("headers allowed, the answer cached for the second")
          .Sends("GET",
                 "x.setRequestHeader('X-Token', '1');"
                 "x.setRequestHeader('X-A', '2');")
          .Twice()
          .Answers({200, allow_any})
          .Preflight({200,
                      {{"Access-Control-Allow-Origin", "*"},
                       {"Access-Control-Allow-Headers", "X-Token, x-a"}}})
          .Sees("200|body|null|null 200|body|null|null")
          .Asked({"OPTIONS /c13 Origin={A} Access-Control-Request-Method=GET "
                  "Access-Control-Request-Headers=x-a,x-token",
                  "GET /c13 Origin={A} X-Token=1",
                  "GET /c13 Origin={A} X-Token=1"}),
      Case("Max-Age 0 keeps no answer")
          .Sends("DELETE")
          .Twice()
          .Answers({200, allow_a})
          .Preflight({200,
                      {{"Access-Control-Allow-Origin", "{A}"},
                       {"Access-Control-Allow-Methods", "DELETE"},
                       {"Access-Control-Max-Age", "0"}}})
          .Sees("200|body|null|null 200|body|null|null")
          .Asked(
              {"OPTIONS /c14 Origin={A} Access-Control-Request-Method=DELETE",
               "DELETE /c14 Origin={A}",
               "OPTIONS /c14 Origin={A} Access-Control-Request-Method=DELETE",
               "DELETE /c14 Origin={A}"}),
      Case("a preflight that redirects")
          .Sends("PUT")
          .Answers({200, allow_a})
          .Preflight({302,
                      {{"Location", "{B}/c15-next"},
                       {"Access-Control-Allow-Origin", "{A}"}}})
          .Sees("NetworkError")
          .Asked({"OPTIONS /c15 Origin={A} Access-Control-Request-Method=PUT"})
          .Console({preflight_failed +
                    "Redirect is not allowed for a preflight request."}),
      Case("a preflight that is not ok")
          .Sends("PUT")
          .Answers({200, allow_a})
          .Preflight({403, allow_a})
          .Sees("NetworkError")
          .Asked({"OPTIONS /c16 Origin={A} Access-Control-Request-Method=PUT"})
          .Console({preflight_failed + "It does not have HTTP ok status."}),
      Case("redirected to a third origin: Origin null there")
          .Answers({302,
                    {{"Location", "{C}/c17-next"},
                     {"Access-Control-Allow-Origin", "{A}"}}})
          .Next({200, allow_any})
          .Sees("200|body|null|null")
          .Asked({"GET /c17 Origin={A}", "GET /c17-next Origin=null"}),
      Case("the third origin allows the page's origin, not null")
          .Answers({302,
                    {{"Location", "{C}/c18-next"},
                     {"Access-Control-Allow-Origin", "{A}"}}})
          .Next({200, allow_a})
          .Sees("NetworkError")
          .Asked({"GET /c18 Origin={A}", "GET /c18-next Origin=null"})
          .Console({"The 'Access-Control-Allow-Origin' header has a value "
                    "'{A}' that is not equal to the supplied origin."}),
      Case("a redirect the other origin does not allow")
          .Answers({302, {{"Location", "{B}/c19-next"}}})
          .Next({200, allow_any})
          .Sees("NetworkError")
          .Asked({"GET /c19 Origin={A}"})
          .Console({no_acao}),
      Case("a redirect to a URL with credentials")
          .Answers({302,
                    {{"Location", "http://u:p@127.0.0.1:1/c20-next"},
                     {"Access-Control-Allow-Origin", "*"}}})
          .Sees("NetworkError")
          .Asked({"GET /c20 Origin={A}"})
          .Console({"Redirect location 'http://u:p@127.0.0.1:1/c20-next' "
                    "contains a username and password, which is disallowed "
                    "for cross-origin requests."}),
  };

  // The cookie is set before any request is made. Cookies are kept by host and not by port, so
  // c=1, set by the page, also goes to the other server when a request carries credentials.
  std::string script = "document.cookie = 'c=1; Path=/'; var cases = [";
  for (size_t i = 0; i < cases.size(); ++i) {
    const CorsCase& c = cases[i];
    const std::string path = "/c" + std::to_string(i);
    HttpTestServer& server = c.same_origin ? page_server_ : other_server_;
    // |c| and |path| are captured by copy, as the handler runs later, when this turn of the loop
    // and its |path| are gone. |this| is needed for Reply(), which fills in the placeholders.
    server.Route(path, [this, c, path](const HttpTestServer::Request& r) {
      // A preflight is recorded like any other request, so one that a case does not expect fails
      // the comparison of requests as well as being answered 404.
      if (r.method == "OPTIONS")
        return c.preflight ? Reply(*c.preflight, "", path)
                           : HttpTestServer::Text(404, "Not Found", "");
      // GET, POST, PUT and DELETE all end here with the same answer; which of them arrived is
      // checked from the server's record.
      return Reply(c.answer, "body", path);
    });
    // Registered for each case, redirecting or not. /c15 relies on it: its redirected preflight
    // would find a server answering at /c15-next, so the absence of that request shows that the
    // browser did not follow.
    other_server_.Route(path + "-next", Reply(c.next, "body", path + "-next"));
    script += json{
        {"label", c.label},
        {"url", server.Url(path)},
        {"method", c.method},
        {"body", c.body},
        {"twice",
         c.twice}}.dump();
    // JSON cannot hold a function, so the object's closing brace is taken off and the setup
    // function added as its last member: {"body":"", ... "url":"..."} becomes {"body":"", ...
    // "url":"...", setup: function(x) {...}}, with a comma after it. The comma behind the last
    // case adds no element to a JavaScript array.
    script.pop_back();
    script += ", setup: function(x) {" + c.setup + "}},";
  }
  // The requests are synchronous, so each case is over before the next begins, and calls, requests
  // and console lines come in the order of the table. A refused one throws from send(), whose
  // exception name becomes the result. String() turns a header that script may not read into
  // "null". The setup runs outside the try, so an exception there would stop the whole script
  // before "done".
  script += R"(];
function send(c) {
  var x = new XMLHttpRequest();
  x.open(c.method, c.url, false);
  c.setup(x);
  try {
    x.send(c.body || null);
  } catch (e) {
    return e.name;
  }
  return [x.status, x.responseText, String(x.getResponseHeader('X-Secret')),
          String(x.getResponseHeader('Set-Cookie'))].join('|');
}
for (var i = 0; i < cases.length; ++i) {
  var seen = send(cases[i]);
  if (cases[i].twice)
    seen += ' ' + send(cases[i]);
  isCefStyle(cases[i].label, seen);
}
isCefStyle('done');)";
  page_server_.Route("/page", Page("<script>" + script + "</script>"));

  const HostRun run = Run(page_server_.Url("/page"), "done");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // One call for each case and the final "done", 22 for 21 cases. This has to stop the test on
  // failure, as the loop below indexes run.calls by case.
  ASSERT_EQ(run.calls.size(), cases.size() + 1) << run.description;
  // The two lists are put one after the other, which loses the order between servers but not
  // within one. That is enough here, since the requests expected of a case all go to a single
  // server.
  std::vector<HttpTestServer::Request> requests = other_server_.requests();
  for (const HttpTestServer::Request& request : page_server_.requests())
    requests.push_back(request);
  // Collected over all cases and compared once after the loop, because a console line does not say
  // which case it belongs to.
  std::vector<std::string> console;
  for (size_t i = 0; i < cases.size(); ++i) {
    const CorsCase& c = cases[i];
    SCOPED_TRACE(c.label);
    const std::string path = "/c" + std::to_string(i);
    EXPECT_EQ(run.calls[i], (Call{"isCefStyle", c.label, c.seen}));
    std::vector<std::string> asked;
    for (const HttpTestServer::Request& request : requests) {
      // Whole paths are compared, as a search for the start "/c1" would also take in /c10 to /c19.
      if (request.target == path || request.target == path + "-next")
        asked.push_back(Asked(request));
    }
    std::vector<std::string> expected;
    for (const std::string& line : c.asked)
      expected.push_back(Fill(line));
    EXPECT_EQ(asked, expected);
    for (const std::string& reason : c.console) {
      if (reason.starts_with("Refused")) {
        console.push_back(reason);
        continue;
      }
      // The URL script asked for, which for a redirected request is the one named as "redirected
      // from".
      const std::string url =
          (c.same_origin ? page_server_ : other_server_).Url(path);
      // The longer form needs a 302 and a second request. /c18 was followed to {C}/c18-next and
      // refused there, so it names both URLs; /c19 and /c20 also answer 302 but were refused at
      // the redirect, with one request made, and name only the first URL.
      std::string line = "Access to XMLHttpRequest at '";
      // A refusal after a redirect names where the request ended and
      // where it began.
      if (c.answer.status == 302 && c.asked.size() > 1)
        line += Fill("{C}")
                    .append(path)
                    .append("-next' (redirected from '")
                    .append(url)
                    .append("')");
      else
        line += url + "'";
      // The reason is filled too, as the one of /c18 quotes {A}.
      console.push_back(line + " from origin '" + page_server_.Url("") +
                        "' has been blocked by CORS policy: " + Fill(reason));
    }
  }
  // An exact match in order, so an error line that no case expects fails the test as well.
  EXPECT_EQ(ConsoleErrors(run.events), console);
}

// A refused asynchronous request ends as any network error does: status 0,
// then error and loadend.
TEST_F(HostCorsTest, ARefusedAsyncRequestFiresError) {
  // The server answers 200 with a body, and the reply is given no Access-Control-Allow-Origin
  // here. The refusal is thus the browser's, and "top secret" must not show up in responseText.
  other_server_.Route("/secret", HttpTestServer::Text(200, "OK", "top secret"));
  // "load" is listened for as well, so that a wrong success would show in the list. The report is
  // made from loadend, the last of the three, when the others have already been noted.
  page_server_.Route(
      "/page",
      Page("<script>var x = new XMLHttpRequest(), events = [];"
           "['load', 'error', 'loadend'].forEach(function(name) {"
           "  x.addEventListener(name, function() {"
           "    events.push(name + x.readyState + ':' + x.status +"
           "                ':' + x.responseText);"
           "    if (name === 'loadend') isCefStyle('events', events.join());"
           "  });"
           "});"
           "x.open('GET', '" +
           other_server_.Url("/secret") + "'); x.send();</script>"));
  const HostRun run = Run(page_server_.Url("/page"), "events");
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // Each entry is name, readyState, status and text: "error4:0:" is error in state 4 (done),
  // status 0 and an empty responseText.
  EXPECT_EQ(
      run.calls,
      (std::vector<Call>{{"isCefStyle", "events", "error4:0:,loadend4:0:"}}))
      << run.description;
}

// Adds a directory of local files to the two servers. The script and the frame call the bridge
// when they run, so whether they were loaded can be told from the recorded calls.
class HostLocalFileTest : public HostCorsTest {
 protected:
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before a test starts the host.
  HostLocalFileTest() {
    std::ofstream(dir_.path() / "leak.js") << "isCefStyle('leaked');";
    std::ofstream(dir_.path() / "secret.txt") << "top secret";
    std::ofstream(dir_.path() / "frame.html")
        << "<script>isCefStyle('frame')</script>";
  }

  // Runs |url| until each of |errors| is on the console and each of
  // |calls| was made: the loads end apart from the page's own script.
  HostRun RunUntil(const std::string& url,
                   const std::vector<std::string>& errors,
                   const std::vector<std::string>& calls,
                   std::vector<std::string> switches = {}) {
    switches.push_back("--url=" + url);
    switches.push_back(RunTimeoutSwitch());
    // The commands are typed while the host runs and not handed over at the start, since what to
    // wait for includes console events as well as calls.
    ChildProcess* host = StartTypedHost(switches);
    if (!host)
      return {};
    for (const std::string& error : errors) {
      WaitForEvent("console", host, [&](const json& event) {
        // The whole message must match; an event without one counts as empty and is passed over.
        return event.value("message", "") == error;
      });
    }
    // The quotes make the name match as a complete JSON string and not as part of a longer word.
    for (const std::string& call : calls)
      EXPECT_TRUE(WaitForOutput(host, "\"" + call + "\"")) << call;
    // Sent only after all the waits, as closing sooner could cut off a frame or script that is
    // still loading.
    Type(Command("close"));
    return Finish(host);
  }

  // A script that reads secret.txt and says what it got.
  std::string ReadSecret() const {
    // Synchronous, so one call reports the outcome: the file's text if the read was allowed,
    // otherwise the exception's name, such as "NetworkError".
    return "<script>var x = new XMLHttpRequest(), r;"
           "x.open('GET', '" +
           files_ +
           "/secret.txt', false);"
           "try { x.send(); r = x.responseText; } catch (e) { r = e.name; }"
           "isCefStyle('xhr', r);</script>";
  }

  // |origin| is the page's origin as the console prints it: the server's origin for a web page,
  // "null" for a file page.
  std::string RefusedRead(const std::string& origin) const {
    return "Access to XMLHttpRequest at '" + files_ +
           "/secret.txt' from origin '" + origin +
           "' has been blocked by CORS policy: Cross origin requests are "
           "only supported for protocol schemes: http, data, chrome, "
           "chrome-extension, chrome-untrusted, https.";
  }

  // Must stay declared before |files_|, whose initializer reads its path: members are initialized
  // in the order of their declaration.
  ScopedTempDir dir_;
  const std::string files_ = "file://" + dir_.path().string();
};

// A page of the web loads and reads none of the user's files.
TEST_F(HostLocalFileTest, AWebPageReachesNone) {
  // One line for each way the page tries: image, script, frame and XMLHttpRequest. Only the last
  // is worded as a CORS refusal. Not const, as it is sorted before the comparison.
  std::vector<std::string> expected = {
      "Not allowed to load local resource: " + files_ + "/secret.txt",
      "Not allowed to load local resource: " + files_ + "/leak.js",
      "Not allowed to load local resource: " + files_ + "/frame.html",
      RefusedRead(page_server_.Url(""))};
  page_server_.Route("/page",
                     Page("<img src='" + files_ + "/secret.txt'><script src='" +
                          files_ + "/leak.js'></script><iframe src='" + files_ +
                          "/frame.html'></iframe>" + ReadSecret()));
  const HostRun run = RunUntil(page_server_.Url("/page"), expected, {"xhr"});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  // The single call also shows that leak.js and frame.html did not run, since either would have
  // added a call of its own.
  EXPECT_EQ(run.calls,
            (std::vector<Call>{{"isCefStyle", "xhr", "NetworkError"}}))
      << run.description;
  std::vector<std::string> errors = ConsoleErrors(run.events);
  // The refusals of the separate loads may reach the console in any order, so both lists are
  // sorted and only their content is compared.
  std::sort(errors.begin(), errors.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(errors, expected) << run.description;
}

// A file page loads files as scripts and frames but reads none by
// XMLHttpRequest, its origin being opaque.
TEST_F(HostLocalFileTest, AFilePageLoadsFilesButReadsNone) {
  // Written next to leak.js and frame.html, which is what lets the page name them by relative
  // URLs.
  std::ofstream(dir_.path() / "page.html")
      << "<script src='leak.js'></script><iframe src='frame.html'></iframe>" +
             ReadSecret();
  const std::vector<std::string> expected = {RefusedRead("null")};
  const HostRun run =
      RunUntil(files_ + "/page.html", expected, {"xhr", "frame", "leaked"});
  ASSERT_EQ(run.exit_code, 0) << run.description;
  std::vector<Call> calls = run.calls;
  // The frame loads apart from the page's scripts, so its call may come before or after theirs.
  // Sorting puts them in the order of their first argument: frame, leaked, xhr.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<Call>{{"isCefStyle", "frame"},
                                      {"isCefStyle", "leaked"},
                                      {"isCefStyle", "xhr", "NetworkError"}}))
      << run.description;
  EXPECT_EQ(ConsoleErrors(run.events), expected) << run.description;
}

// Each setting lifts its own rule and no other: the file settings let a
// file page read, web security off lets a page read other origins, and no
// setting lets a web page read a file.
TEST_F(HostLocalFileTest, TheSettingsLiftTheirRulesOnly) {
  other_server_.Route("/secret", HttpTestServer::Text(200, "OK", "top secret"));
  // One script tries both reads and reports them in a single call, the file first and the other
  // origin second. The file page and the web page are given the same text, so their results differ
  // only by where the page came from and the switches.
  const std::string reads =
      "<script>function read(url) {"
      "  var x = new XMLHttpRequest(); x.open('GET', url, false);"
      "  try { x.send(); return x.responseText; } catch (e) { return e.name; }"
      "}"
      "isCefStyle('reads', read('" +
      files_ + "/secret.txt'), read('" + other_server_.Url("/secret") +
      "'));</script>";
  std::ofstream(dir_.path() / "page.html") << reads;
  page_server_.Route("/page", Page(reads));
  const std::string file_page = files_ + "/page.html";
  const std::string web_page = page_server_.Url("/page");
  // One run of the host for each row, with the switches of that row added. The first row has none
  // and shows the default from which the other file page rows depart.
  const struct {
    const char* label;
    std::string url;
    std::vector<std::string> switches;
    // What the page read of the file, and of the other origin.
    const char* file;
    const char* other;
  } cases[] = {
      {"file page", file_page, {}, "NetworkError", "NetworkError"},
      {"file page, file access",
       file_page,
       {"--file-access-from-file-urls=on"},
       "top secret",
       "NetworkError"},
      {"file page, universal access",
       file_page,
       {"--universal-access-from-file-urls=on"},
       "top secret",
       "top secret"},
      {"web page, universal access",
       web_page,
       {"--universal-access-from-file-urls=on"},
       "NetworkError",
       "NetworkError"},
      {"web page, no web security",
       web_page,
       {"--web-security=off"},
       "NetworkError",
       "top secret"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // No console line is waited for, although refused reads are expected: the two results in the
    // "reads" call tell the whole outcome, and the errors are left unchecked here.
    const HostRun run = RunUntil(c.url, {}, {"reads"}, c.switches);
    ASSERT_EQ(run.exit_code, 0) << run.description;
    EXPECT_EQ(run.calls,
              (std::vector<Call>{{"isCefStyle", "reads", c.file, c.other}}))
        << run.description;
  }
}

}  // namespace
}  // namespace velto::e2e
