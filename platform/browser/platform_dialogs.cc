#include "platform/browser/platform_dialogs.h"

#include "platform/common/mutex.h"
#include "platform/common/thread_annotations.h"

namespace velto::browser {
namespace {

// Set by the host tool before the browser process starts, read as each
// dialog comes.
struct AnswersState {
  Mutex mutex;
  PlatformDialogAnswers answers GUARDED_BY(mutex);
};

AnswersState& State() {
  static AnswersState state;
  return state;
}

}  // namespace

void SetPlatformDialogAnswers(const PlatformDialogAnswers& answers) {
  AnswersState& state = State();
  MutexLock lock(&state.mutex);
  state.answers = answers;
}

PlatformDialogAnswers GetPlatformDialogAnswers() {
  AnswersState& state = State();
  MutexLock lock(&state.mutex);
  return state.answers;
}

}  // namespace velto::browser
