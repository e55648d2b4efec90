// Takes each message a browser's renderer sends on the UI thread: a process
// message goes to the client, a control message to the browser part that
// deals with it, and a request (a load, a dialog, a redirect's answer) gets
// its reply.
#ifndef PLATFORM_BROWSER_RENDERER_MESSAGE_ROUTER_H_
#define PLATFORM_BROWSER_RENDERER_MESSAGE_ROUTER_H_

#include <memory>
#include <string>

#include "include/cef_base.h"
#include "platform/browser/load_context.h"
#include "platform/browser/navigation_redirects.h"
#include "platform/common/fetch.h"
#include "platform/common/wire_format.h"

namespace velto::browser {

class BrowserFrame;
class BrowserHostImpl;

class RendererMessageRouter {
 public:
  // |host| owns the router.
  explicit RendererMessageRouter(BrowserHostImpl* host) : host_(host) {}
  RendererMessageRouter(const RendererMessageRouter&) = delete;
  RendererMessageRouter& operator=(const RendererMessageRouter&) = delete;

  // May take |message|'s arguments.
  void OnMessage(ipc::Message& message);
  // A navigation's load waits at a redirect to |url| until the frame answers
  // it through |replier|.
  void WaitAtRedirect(std::shared_ptr<NavigationRedirects::Replier> replier,
                      const std::u16string& url,
                      NavigationRedirects::FollowCallback follow);
  // The renderer cannot answer any more: waiting loads stop.
  void CancelWaitingLoads() { redirects_.CancelAll(); }

 private:
  void OnProcessMessage(ipc::Message& message);
  void OnControlMessage(const ipc::Message& message);
  void OnRequest(const ipc::Message& message);
  void OnFetch(const ipc::Message& message, NavigationRedirects::Reply reply);
  void OnDialog(const ipc::Message& message, NavigationRedirects::Reply reply);
  // The jar, and who asks for |request| of |frame| and under which top frame,
  // as the browser knows them.
  void AddCookieContext(const FetchRequest& request,
                        CefRefPtr<BrowserFrame> frame,
                        LoadContext* context);
  // What the asking document may load and read: the browser's settings,
  // its URL and the top frame's, and the shared preflight answers.
  void AddSecurityContext(const FetchRequest& request,
                          CefRefPtr<BrowserFrame> frame,
                          LoadContext* context);

  BrowserHostImpl* const host_;
  NavigationRedirects redirects_;
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_RENDERER_MESSAGE_ROUTER_H_
