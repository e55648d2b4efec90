/*
 * Keeps one set of dialog answers for the whole process; setting and getting both copy the struct
 * under one mutex, so a reader cannot see half an update.
 */
#include "platform/browser/platform_dialogs.h"

#include <mutex>

namespace velto::browser {
namespace {

std::mutex& AnswersMutex() {
  static std::mutex mutex;
  return mutex;
}

PlatformDialogAnswers& Answers() {
  static PlatformDialogAnswers answers;
  return answers;
}

}  // namespace

void SetPlatformDialogAnswers(const PlatformDialogAnswers& answers) {
  std::lock_guard<std::mutex> lock(AnswersMutex());
  Answers() = answers;
}

PlatformDialogAnswers GetPlatformDialogAnswers() {
  std::lock_guard<std::mutex> lock(AnswersMutex());
  return Answers();
}

}  // namespace velto::browser
