// A hook DLL (WH_CALLWNDPROCRET) that Windows loads into the process whose
// thread a test hooks (window_text_log.h). It appends every text a window of
// that thread takes, at creation and by WM_SETTEXT, to the file that
// VELTO_WINDOW_TEXT_LOG names there: one JSON line each, in the order the
// windows took them, so no change is missed however fast they come.
#include <windows.h>

#include <cstdint>
#include <string>

#include "nlohmann/json.hpp"

namespace {

constexpr wchar_t kLogVariable[] = L"VELTO_WINDOW_TEXT_LOG";

std::string Utf8(const wchar_t* text) {
  if (!text || IS_INTRESOURCE(text))
    return std::string();
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1)
    return std::string();
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr,
                      nullptr);
  utf8.pop_back();
  return utf8;
}

void Append(HWND hwnd, const wchar_t* text) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetEnvironmentVariableW(kLogVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH)
    return;
  const std::string line =
      nlohmann::json{{"hwnd", reinterpret_cast<uintptr_t>(hwnd)},
                     {"text", Utf8(text)}}
          .dump() +
      "\n";
  const HANDLE file =
      CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
  CloseHandle(file);
}

// Messages carry their pointers as integers.
template <typename T>
const T* Pointed(LPARAM param) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<const T*>(param);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    RecordWindowText(int code, WPARAM w_param, LPARAM l_param) {
  if (code == HC_ACTION) {
    const auto* call = Pointed<CWPRETSTRUCT>(l_param);
    // Only what a window took: WM_CREATE gives 0 and WM_SETTEXT TRUE then.
    if (call->message == WM_CREATE && call->lResult == 0) {
      Append(call->hwnd, Pointed<CREATESTRUCTW>(call->lParam)->lpszName);
    } else if (call->message == WM_SETTEXT && call->lResult == TRUE) {
      Append(call->hwnd, Pointed<wchar_t>(call->lParam));
    }
  }
  return CallNextHookEx(nullptr, code, w_param, l_param);
}
