// Names of the platform's own messages between browser and renderer.
#ifndef PLATFORM_COMMON_CONTROL_MESSAGES_H_
#define PLATFORM_COMMON_CONTROL_MESSAGES_H_

namespace velto::control {

// Browser to renderer.
inline constexpr char16_t kBrowserCreate[] = u"browser.create";  // url, popup
inline constexpr char16_t kBrowserDestroy[] = u"browser.destroy";

}  // namespace velto::control

#endif  // PLATFORM_COMMON_CONTROL_MESSAGES_H_
