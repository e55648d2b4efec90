/*
 * Runs one context menu from the right click to its dismissal. RunContextMenu builds a default
 * menu, lets the client's handler change it, then offers the client the chance to show it. If the
 * client takes it, its callback later delivers the choice; otherwise |choose| stands for the
 * user's pick. Both ways end in the same closing step, which offers the command to the client
 * before CarryOut.
 */
#include "platform/browser/context_menu_runner.h"

#include <functional>
#include <utility>

#include "include/cef_client.h"
#include "platform/browser/context_menu_params_impl.h"
#include "platform/browser/menu_model_impl.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"

namespace velto::browser {
namespace {

// The client's own menu answers through this, once.
class RunContextMenuCallbackImpl : public CefRunContextMenuCallback {
 public:
  using Choice = std::function<void(int command_id, EventFlags flags)>;

  explicit RunContextMenuCallbackImpl(Choice choice)
      : choice_(std::move(choice)) {}
  // A client that drops the callback without answering still ends the menu, as if it had
  // cancelled.
  ~RunContextMenuCallbackImpl() override { Cancel(); }

  // Takes the choice away so that neither a late call nor the destructor can run it.
  void Disarm() { choice_ = nullptr; }

  // CefRunContextMenuCallback methods:
  void Continue(int command_id, EventFlags event_flags) override {
    // The choice is moved out before it runs, so a second Continue, a Cancel or the destructor
    // finds nothing left to call.
    if (Choice choice = std::exchange(choice_, nullptr))
      choice(command_id, event_flags);
  }
  void Cancel() override { Continue(0, EVENTFLAG_NONE); }

 private:
  Choice choice_;

  IMPLEMENT_REFCOUNTING(RunContextMenuCallbackImpl);
};

void CarryOut(CefRefPtr<CefBrowser> browser, int command_id) {
  switch (command_id) {
    case MENU_ID_BACK:
      browser->GoBack();
      break;
    case MENU_ID_FORWARD:
      browser->GoForward();
      break;
    case MENU_ID_RELOAD:
    case MENU_ID_RELOAD_NOCACHE:
      browser->Reload();
      break;
    default:
      // Printing and the source view have nothing to show here.
      break;
  }
}

}  // namespace

void RunContextMenu(CefRefPtr<CefBrowser> browser, int x, int y, int choose) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  CefRefPtr<CefClient> client = host ? host->GetClient() : nullptr;
  CefRefPtr<CefContextMenuHandler> handler =
      client ? client->GetContextMenuHandler() : nullptr;
  CefRefPtr<CefFrame> frame = browser->GetMainFrame();
  // The menu always belongs to the main frame, so page and frame URL are the same.
  const std::u16string url = frame->GetURL().ToString16();
  CefRefPtr<ContextMenuParamsImpl> params(
      new ContextMenuParamsImpl(x, y, url, url));

  CefRefPtr<MenuModelImpl> model(new MenuModelImpl());
  model->AddItem(MENU_ID_BACK, "Back", browser->CanGoBack());
  model->AddItem(MENU_ID_FORWARD, "Forward", browser->CanGoForward());
  model->AddSeparator();
  model->AddItem(MENU_ID_PRINT, "Print...", true);
  model->AddItem(MENU_ID_VIEW_SOURCE, "View source", true);

  if (handler)
    handler->OnBeforeContextMenu(browser, frame, params, model);

  // Listed after the handler had its say, so the trace shows the menu as the client left it.
  nlohmann::json items = nlohmann::json::array();
  for (const MenuModelImpl::Item& item : model->items()) {
    if (item.type != MENUITEMTYPE_SEPARATOR)
      items.push_back({item.command_id, UTF16ToUTF8(item.label)});
  }

  // Command 0 means nothing was chosen: the client is then only told of the dismissal. The
  // captured references keep browser, frame and handler alive for a client that answers later.
  auto finish = [browser, frame, params, handler](int command_id,
                                                  cef_event_flags_t flags) {
    if (command_id != 0) {
      const bool handled =
          handler && handler->OnContextMenuCommand(browser, frame, params,
                                                   command_id, flags);
      if (!handled)
        CarryOut(browser, command_id);
    }
    if (handler)
      handler->OnContextMenuDismissed(browser, frame);
  };

  // A client that removes every item suppresses the menu; no command and no dismissal follow.
  if (model->GetCount() == 0) {
    Trace(trace_events::ContextMenuEvent(browser->GetIdentifier(), items,
                                         nullptr, nullptr));
    return;
  }

  CefRefPtr<RunContextMenuCallbackImpl> callback(new RunContextMenuCallbackImpl(
      [finish](int command_id, cef_event_flags_t flags) {
        finish(command_id, flags);
      }));
  if (handler &&
      handler->RunContextMenu(browser, frame, params, model, callback)) {
    Trace(trace_events::ContextMenuEvent(browser->GetIdentifier(), items,
                                         "client", nullptr));
    return;
  }
  // Without this the callback's destructor would cancel and run the closing step a second time.
  callback->Disarm();

  // The user picks from the platform's menu; a disabled item does nothing.
  const int index = model->GetIndexOf(choose);
  // Choosing Back with no history, for example, finds the item disabled, so 0 is passed on and the
  // menu is just dismissed.
  const bool chosen = choose != 0 && index >= 0 && model->IsEnabledAt(index);
  Trace(trace_events::ContextMenuEvent(
      browser->GetIdentifier(), items, "platform",
      chosen ? nlohmann::json(choose) : nlohmann::json()));
  finish(chosen ? choose : 0, EVENTFLAG_RIGHT_MOUSE_BUTTON);
}

}  // namespace velto::browser
