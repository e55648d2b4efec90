// How the platform's own dialogs answer when the client leaves a dialog to
// the platform: there is no one to click, so the answers are settings.
#ifndef PLATFORM_BROWSER_PLATFORM_DIALOGS_H_
#define PLATFORM_BROWSER_PLATFORM_DIALOGS_H_

#include <optional>
#include <string>

namespace velto::browser {

struct PlatformDialogAnswers {
  // alert and confirm: OK (true) or Cancel; prompt: OK with the text below.
  bool accept = true;
  // The prompt's answer; nullopt answers with the page's default text.
  std::optional<std::u16string> prompt_text;
  // A page that asks to stay: leave (true) or stay.
  bool leave_page = true;
};

void SetPlatformDialogAnswers(const PlatformDialogAnswers& answers);
PlatformDialogAnswers GetPlatformDialogAnswers();

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_PLATFORM_DIALOGS_H_
