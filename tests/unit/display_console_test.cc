// A renderer's console message reaches the client's display handler with
// its level, whichever of CEF 3's two OnConsoleMessage forms it overrides.
#include <string>
#include <vector>

#include "browser_process_fixture.h"
#include "gtest/gtest.h"
#include "include/cef_display_handler.h"
#include "platform/common/control_messages.h"

namespace {

// One message as a client's handler received it. The strings are copied out of the CefString
// arguments, which are only references during the call.
struct Heard {
  // -1: the form without a level.
  int level;
  std::string message;
  std::string source;
  int line;
};

// Overrides the form with the level, as a client of later releases does.
class LevelClient : public CefClient, public CefDisplayHandler {
 public:
  // The client is its own display handler, so both roles share one reference count.
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  using CefDisplayHandler::OnConsoleMessage;
  // Without the using-declaration above, this override would hide the base class's other form of
  // the same name.
  bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                        cef_log_severity_t level,
                        const CefString& message,
                        const CefString& source,
                        int line) override {
    heard.push_back({level, message.ToString(), source.ToString(), line});
    // Returning true tells CEF that the message is handled and keeps it out of the default console
    // output.
    return true;
  }

  std::vector<Heard> heard;

 private:
  IMPLEMENT_REFCOUNTING(LevelClient);
};

// Overrides the older form only, as the executable's CEF release has it.
class OlderClient : public CefClient, public CefDisplayHandler {
 public:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  using CefDisplayHandler::OnConsoleMessage;
  bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                        const CefString& message,
                        const CefString& source,
                        int line) override {
    // This form has no level to record, so -1 marks which form was called.
    heard.push_back({-1, message.ToString(), source.ToString(), line});
    return true;
  }

  std::vector<Heard> heard;

 private:
  IMPLEMENT_REFCOUNTING(OlderClient);
};

using DisplayConsoleTest = BrowserProcessTest;

// Pairs the name a renderer sends with the severity expected at the client. The test sends the
// rows in this order and compares by index, so heard[i] belongs to row i.
const struct {
  const char16_t* name;
  cef_log_severity_t severity;
} kLevels[] = {
    {u"verbose", LOGSEVERITY_DEBUG},
    {u"info", LOGSEVERITY_INFO},
    {u"warning", LOGSEVERITY_WARNING},
    {u"error", LOGSEVERITY_ERROR},
};

// The text includes the level, such as "m error", so a message that is swapped or repeated shows
// up in the comparison; source and line are fixed.
velto::control::Console Message(const char16_t* level) {
  return {.level = level,
          .message = u"m " + std::u16string(level),
          .source = u"http://a.test/s.js",
          .line = 7};
}

TEST_F(DisplayConsoleTest, EachLevelReachesEitherForm) {
  CefRefPtr<LevelClient> level_client(new LevelClient());
  CefRefPtr<OlderClient> older_client(new OlderClient());
  auto with_level = OpenBrowser(level_client.get());
  auto older = OpenBrowser(older_client.get());
  for (const auto& level : kLevels) {
    with_level->OnConsoleMessage(Message(level.name));
    older->OnConsoleMessage(Message(level.name));
  }
  // The sizes are asserted first because the loop below indexes both vectors by row.
  ASSERT_EQ(level_client->heard.size(), std::size(kLevels));
  ASSERT_EQ(older_client->heard.size(), std::size(kLevels));
  for (size_t i = 0; i < std::size(kLevels); ++i) {
    // The name is UTF-16 and the recorded text is UTF-8, so it is converted before the comparison.
    const std::string message = "m " + CefString(kLevels[i].name).ToString();
    EXPECT_EQ(level_client->heard[i].level, kLevels[i].severity) << i;
    EXPECT_EQ(older_client->heard[i].level, -1) << i;
    for (const Heard& heard :
         {level_client->heard[i], older_client->heard[i]}) {
      EXPECT_EQ(heard.message, message);
      EXPECT_EQ(heard.source, "http://a.test/s.js");
      EXPECT_EQ(heard.line, 7);
    }
  }
  // Passing true forces the close, so the page gets no chance to hold it up.
  with_level->CloseBrowser(true);
  older->CloseBrowser(true);
}

// Our renderer sends only the four names: anything else is no message.
TEST_F(DisplayConsoleTest, AnUnknownLevelIsDropped) {
  CefRefPtr<LevelClient> client(new LevelClient());
  auto browser = OpenBrowser(client.get());
  // The match is exact: "ERROR" differs from a known name only in case, "warn" is just the start
  // of "warning", and an empty level does not fall back to a default.
  for (const char16_t* level : {u"log", u"", u"ERROR", u"warn"})
    browser->OnConsoleMessage(Message(level));
  EXPECT_TRUE(client->heard.empty());
  browser->CloseBrowser(true);
}

}  // namespace
