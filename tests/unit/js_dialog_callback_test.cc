/*
 * Gives a client the callback on a thread other than the UI thread and checks that one answer
 * comes back, on the UI thread. Each AnswerCase is such a client: it either answers or just drops
 * its reference. The test hands over its only reference, joins the thread, drains the UI loop, and
 * only then reads what the answer closure recorded.
 */
#include "platform/browser/js_dialog_callback_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "include/cef_task.h"
#include "tests/unit/browser_process_fixture.h"

namespace velto::browser {
namespace {

struct Answered {
  bool success = false;
  std::u16string input;
  bool on_ui = false;
};

// Whatever thread the client answers or lets go on, the answer is given
// once, on the UI thread, where the dialog's reply is sent.
struct AnswerCase {
  const char* name;
  std::function<void(CefRefPtr<JSDialogCallbackImpl>)> client_thread;
  bool success;
  std::u16string input;
};

void PrintTo(const AnswerCase& answer_case, std::ostream* out) {
  *out << answer_case.name;
}

class JSDialogCallbackTest : public BrowserProcessTest,
                             public testing::WithParamInterface<AnswerCase> {};

TEST_P(JSDialogCallbackTest, AnswersOnceOnTheUiThread) {
  // Shared with the closure, so it stays valid for as long as the callback holds that closure.
  auto answers = std::make_shared<std::vector<Answered>>();
  CefRefPtr<JSDialogCallbackImpl> callback(
      new JSDialogCallbackImpl([answers](bool success, std::u16string input) {
        answers->push_back({success, std::move(input), CefCurrentlyOn(TID_UI)});
      }));
  // The test keeps no reference. A copy left here would outlive the client, and dropping the
  // client's would no longer be the last release.
  std::thread([callback = std::move(callback)]() mutable {
    GetParam().client_thread(std::move(callback));
  }).join();
  // After the join, whatever the client posted is already queued, so one drain is enough.
  context().ui_loop().RunUntilIdle();

  ASSERT_EQ(answers->size(), 1u);
  EXPECT_EQ((*answers)[0].success, GetParam().success);
  EXPECT_EQ((*answers)[0].input, GetParam().input);
  EXPECT_TRUE((*answers)[0].on_ui);
}

INSTANTIATE_TEST_SUITE_P(
    ClientThread,
    JSDialogCallbackTest,
    testing::Values(AnswerCase{"Continues",
                               [](CefRefPtr<JSDialogCallbackImpl> callback) {
                                 callback->Continue(true, "typed");
                                 // This one must be dropped: the test still wants a single entry,
                                 // true with "typed".
                                 callback->Continue(false, "again");
                               },
                               true, u"typed"},
                    AnswerCase{"LetsGoUnanswered",
                               [](CefRefPtr<JSDialogCallbackImpl> callback) {
                                 // Letting the last reference go counts as a refusal: false, with
                                 // empty input.
                                 callback = nullptr;
                               },
                               false, u""}),
    [](const testing::TestParamInfo<AnswerCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace velto::browser
