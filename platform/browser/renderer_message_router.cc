/*
 * Sorts a renderer's messages by kind and then by name, on the UI thread. Control messages are
 * decoded into typed structs and passed to the host or to DOM storage. Requests carry an id as
 * their first argument, and their handlers answer through one reply closure that puts this id back
 * in front. A navigation that meets a redirect is answered early with a redirect id; the frame's
 * decision then arrives as a request of its own, with a new reply closure.
 */
#include "platform/browser/renderer_message_router.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/browser/browser_context.h"
#include "platform/browser/browser_host_impl.h"
#include "platform/browser/dialog_runner.h"
#include "platform/browser/renderer_inbox.h"
#include "platform/browser/resource_loader.h"
#include "platform/common/control_codec.h"
#include "platform/common/control_messages.h"
#include "platform/common/fetch.h"
#include "platform/common/named_threads.h"
#include "platform/common/string_util.h"
#include "platform/common/thread_check.h"
#include "platform/common/trace_events.h"
#include "platform/common/trace_log.h"
#include "platform/common/trace_span.h"
#include "platform/common/values_impl.h"
#include "platform/common/wire_json.h"

namespace velto::browser {
namespace {

// False when the UI loop is gone or does not accept the task. OnFetch then sends its result
// directly rather than leave the renderer waiting.
bool PostToUi(std::function<void()> task) {
  auto loop = NamedThreadLoop(TID_UI);
  return loop && loop->PostTask(std::move(task));
}

}  // namespace

void RendererMessageRouter::OnMessage(ipc::Message& message) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // Once the browser is closed, whatever is left of a batch is dropped, requests included.
  if (host_->closed())
    return;
  // The client may close the browser while it handles the message.
  CefRefPtr<BrowserHostImpl> self(host_);
  switch (message.kind) {
    case ipc::Kind::kControl:
      OnControlMessage(message);
      return;
    case ipc::Kind::kRequest:
      OnRequest(message);
      return;
    case ipc::Kind::kProcessMessage:
      OnProcessMessage(message);
      return;
    // Other kinds, kReply among them, are ignored here.
    default:
      return;
  }
}

void RendererMessageRouter::OnProcessMessage(ipc::Message& message) {
  // A large argument is handed on, not copied. A small message is copied:
  // its buffers then go back to the reader for the next ones, which would
  // otherwise allocate afresh on that thread for this one to free.
  CefRefPtr<ProcessMessageImpl> process_message =
      RendererInbox::IsSmall(message)
          ? ProcessMessageImpl::CreateReceived(message)
          : ProcessMessageImpl::CreateReceived(std::move(message));
  // Without a client the message counts as not handled, but it is still traced.
  CefRefPtr<CefClient> client = host_->GetClient();
  const TraceSpan dispatch = TraceSpan::Start();
  const bool handled = client && client->OnProcessMessageReceived(
                                     host_, PID_RENDERER, process_message);
  // Built only for a log: a busy renderer sends many messages.
  if (!TraceEnabled())
    return;
  // Reads process_message and not message, whose contents may have been moved into it above.
  nlohmann::json event = trace_events::ProcessMessageEvent(
      "renderer", "browser", host_->GetIdentifier(),
      process_message->GetName().ToString(),
      WireValuesToJson(
          process_message->AsMessageView(host_->GetIdentifier()).args),
      handled);
  dispatch.Stamp(event);
  Trace(std::move(event));
}

// Each branch forwards only what decodes into its struct, so the host's methods get complete
// values and need not know the wire format.
void RendererMessageRouter::OnControlMessage(const ipc::Message& message) {
  // A message that does not decode is dropped like one of an unknown name.
  const std::vector<ipc::Value>& args = message.args;
  const std::u16string& name = message.name;
  if (name == control::FrameCommit::kName) {
    if (auto commit = control::DecodeArgs<control::FrameCommit>(args))
      host_->OnFrameCommitted(*commit);
  } else if (name == control::LoadStart::kName) {
    if (auto start = control::DecodeArgs<control::LoadStart>(args))
      host_->OnLoadStart(*start);
  } else if (name == control::LoadEnd::kName) {
    if (auto end = control::DecodeArgs<control::LoadEnd>(args))
      host_->OnLoadEnd(*end);
  } else if (name == control::LoadError::kName) {
    if (auto error = control::DecodeArgs<control::LoadError>(args))
      host_->OnLoadError(*error);
  } else if (name == control::Console::kName) {
    if (auto console = control::DecodeArgs<control::Console>(args))
      host_->OnConsoleMessage(*console);
  } else if (name == control::PopupOpen::kName) {
    if (auto popup = control::DecodeArgs<control::PopupOpen>(args))
      host_->OpenPopup(popup->frame_id, popup->url);
  } else if (name == control::BeforeUnloadResult::kName) {
    if (auto result = control::DecodeArgs<control::BeforeUnloadResult>(args))
      host_->closer().OnBeforeUnloadAnswered(result->proceed);
  } else if (name == control::TitleChange::kName) {
    if (auto title = control::DecodeArgs<control::TitleChange>(args))
      host_->ShowTitle(title->title);
  } else if (name == control::HistoryGo::kName) {
    if (auto go = control::DecodeArgs<control::HistoryGo>(args))
      host_->GoHistory(go->offset);
  } else if (name == control::CloseRequest::kName) {
    // The decoded value is only a check of the arguments; there is nothing in it to pass on. False
    // asks for an ordinary close, not a forced one.
    if (control::DecodeArgs<control::CloseRequest>(args))
      host_->CloseBrowser(false);
  } else if (name == control::CookieWrite::kName) {
    if (auto write = control::DecodeArgs<control::CookieWrite>(args))
      host_->SetDocumentCookie(write->frame_id, write->line);
  } else if (name == control::StorageWrite::kName) {
    // Without a browser context there is no storage to write to, and the message is dropped.
    BrowserContext* context = BrowserContext::Get();
    if (auto write = control::DecodeArgs<control::StorageWrite>(args);
        write && context)
      context->dom_storage().Write(*write, host_->renderer_channel().lock());
  } else if (name == control::StorageRelease::kName) {
    BrowserContext* context = BrowserContext::Get();
    // The local pointer keeps the channel alive while Release works with its bare address.
    std::shared_ptr<ipc::Channel> channel = host_->renderer_channel().lock();
    if (auto release = control::DecodeArgs<control::StorageRelease>(args);
        release && context && channel)
      context->dom_storage().Release(release->area_id, channel.get());
  }
}

void RendererMessageRouter::OnRequest(const ipc::Message& message) {
  // Without an id no reply could be matched to the request, so none is sent.
  if (message.args.empty() || !std::get_if<int32_t>(&message.args[0]))
    return;
  const int32_t request_id = std::get<int32_t>(message.args[0]);
  std::weak_ptr<ipc::Channel> channel = host_->renderer_channel();
  // May be called on another thread or after the browser has gone, so it captures copies and a
  // weak channel but neither this nor the host. For request 7 and the results a and b, it sends 7,
  // a, b.
  auto reply = [channel, request_id, browser = host_->GetIdentifier(),
                name = message.name](std::vector<ipc::Value> args) {
    std::shared_ptr<ipc::Channel> open = channel.lock();
    if (!open)
      return;
    // Built in place rather than inserted: gcc 12 takes the string member of
    // an inserted temporary for uninitialized (-Wmaybe-uninitialized).
    std::vector<ipc::Value> reply_args;
    reply_args.reserve(args.size() + 1);
    reply_args.emplace_back(std::in_place_type<int32_t>, request_id);
    std::move(args.begin(), args.end(), std::back_inserter(reply_args));
    // A renderer may block on its request: an answer too large for the
    // channel becomes one that says nothing, which every request reads as a
    // failure.
    if (!open->Send(ipc::Message{ipc::Kind::kReply, browser, name,
                                 std::move(reply_args)}))
      open->Send(ipc::Message{ipc::Kind::kReply, browser, name, {request_id}});
  };

  if (message.name == FetchRequest::kName) {
    OnFetch(message, std::move(reply));
    return;
  }
  // Argument 0 is the request id, so decoding starts at index 1, here and in the other requests.
  // If Answer accepts, nothing is sent at this point, as it was handed the reply.
  if (message.name == control::RedirectAnswer::kName) {
    const std::optional<control::RedirectAnswer> answer =
        control::DecodeArgs<control::RedirectAnswer>(message.args, 1);
    // A reply without a result is a failed load to the frame.
    if (!answer ||
        !redirects_.Answer(answer->redirect_id, answer->follow, reply))
      reply({});
    return;
  }
  if (message.name == control::DialogRun::kName) {
    OnDialog(message, std::move(reply));
    return;
  }
  if (message.name == control::CookieRead::kName) {
    // A read that does not decode is still answered, with an empty cookie string, because the
    // renderer may be blocked on it.
    const std::optional<control::CookieRead> read =
        control::DecodeArgs<control::CookieRead>(message.args, 1);
    reply(control::EncodeArgs(control::CookieValue{
        .cookies = read ? host_->DocumentCookies(read->frame_id) : u""}));
    return;
  }
  if (message.name == control::StorageOpen::kName) {
    const std::optional<control::StorageOpen> open =
        control::DecodeArgs<control::StorageOpen>(message.args, 1);
    // Sent with its default values if the request does not decode.
    control::StorageOpened opened;
    if (open)
      opened = host_->OpenStorage(open->frame_id, open->type);
    reply(control::EncodeArgs(opened));
    return;
  }
  // An unknown name gets a reply with the id alone, so its sender does not wait forever.
  reply({});
}

// Starts a load for a frame. Who is asking is filled in from the browser's own records of its
// frames and documents; from the message come the request itself and the frame id used to look
// them up.
void RendererMessageRouter::OnFetch(const ipc::Message& message,
                                    NavigationRedirects::Reply reply) {
  std::optional<FetchRequest> request =
      control::DecodeArgs<FetchRequest>(message.args, 1);
  if (!request) {
    // A full FetchResult with an error, so the renderer reads it as it would any failed load.
    FetchResult failed;
    failed.error = ERR_INVALID_ARGUMENT;
    failed.error_text = u"ERR_INVALID_ARGUMENT";
    reply(control::EncodeArgs(failed));
    return;
  }
  LoadContext context;
  context.browser = host_;
  context.client = host_->GetClient();
  // Frame id 0 names no frame. The pointer may be null from here on, and both context methods
  // allow for that.
  CefRefPtr<BrowserFrame> frame =
      request->frame_id != 0 ? host_->FrameFor(request->frame_id) : nullptr;
  context.frame = frame;
  AddCookieContext(*request, frame, &context);
  AddSecurityContext(*request, frame, &context);
  // Shared by the final result and the redirect step, so that both answer through the same object.
  auto replier = std::make_shared<NavigationRedirects::Replier>(reply);
  // Loads other than navigations reply straight from whatever thread calls back. That works
  // because the reply needs only the channel, not the UI thread's state.
  std::function<void(FetchResult)> done = [replier](const FetchResult& result) {
    replier->Send(control::EncodeArgs(result));
  };
  if (request->type == RT_MAIN_FRAME || request->type == RT_SUB_FRAME) {
    // The load may outlast this call. The strong reference keeps the browser alive until the
    // callbacks are gone, and with it the router it owns.
    CefRefPtr<BrowserHostImpl> host(host_);
    context.ask_redirect = [host, replier](
                               const std::u16string& url,
                               NavigationRedirects::FollowCallback follow) {
      // WaitAtRedirect must run on the UI thread, where redirects_ is used. The lambda is mutable
      // so that it can move follow out; url is copied because the task outlives the reference.
      PostToUi([host, replier, url, follow = std::move(follow)]() mutable {
        host->message_router().WaitAtRedirect(replier, url, std::move(follow));
      });
    };
    // The frame commits what it loaded once it has the reply, and the
    // browser must know by then what that was: the reply goes out from the
    // UI thread, after the load's URL is noted there.
    done = [host, frame, replier](const FetchResult& result) {
      // Only a successful load of a known frame in an open browser is noted, but the reply goes
      // out in every case. The result is captured by copy, as the task runs after this callback
      // has returned.
      auto note_and_reply = [host, frame, replier, result] {
        if (frame && result.error == 0 && !host->closed())
          frame->document().Expect(result.final_url);
        replier->Send(control::EncodeArgs(result));
      };
      // With no UI thread to note the URL, the renderer still gets its answer.
      if (!PostToUi(note_and_reply))
        replier->Send(control::EncodeArgs(result));
    };
  }
  StartResourceLoad(*request, std::move(context), std::move(done));
}

void RendererMessageRouter::AddCookieContext(const FetchRequest& request,
                                             CefRefPtr<BrowserFrame> frame,
                                             LoadContext* context) {
  BrowserContext* browser_context = BrowserContext::Get();
  // The jar, the top frame's origin and the initiator then all keep their defaults.
  if (!browser_context)
    return;
  context->cookie_jar = browser_context->cookie_jar();
  CommittedDocument& top = host_->main_frame()->document();
  // For a main frame load this is still the document being left, since the new one has not
  // committed.
  context->top_frame_origin = top.origin();
  switch (request.type) {
    case RT_MAIN_FRAME:
      // A page navigating its window; the browser's own navigations have
      // no initiator.
      if (!top.TakeBrowserNavigation(request.url))
        context->initiator = top.origin();
      break;
    case RT_SUB_FRAME:
      // Frames are made by their parents' documents; the top frame's stands
      // in for a parent deeper down.
      context->initiator = top.origin();
      break;
    default:
      // A frame the browser never saw commit asks with an opaque origin.
      context->initiator = frame ? frame->document().origin() : Origin();
      break;
  }
}

// An image in a subframe gets that subframe's URL as initiator_url and the top document's as
// top_frame_url. A frame load gets the top document's URL for both.
void RendererMessageRouter::AddSecurityContext(const FetchRequest& request,
                                               CefRefPtr<BrowserFrame> frame,
                                               LoadContext* context) {
  context->security = WebSecuritySettingsFrom(host_->settings());
  const CommittedDocument& top = host_->main_frame()->document();
  context->top_frame_url = top.cookie_url();
  const bool is_frame =
      request.type == RT_MAIN_FRAME || request.type == RT_SUB_FRAME;
  // A load that is neither for a frame nor from a known one leaves initiator_url unset.
  if (is_frame)
    context->initiator_url = top.cookie_url();
  else if (frame)
    context->initiator_url = frame->document().cookie_url();
  // Unlike in AddCookieContext, a missing browser context costs only the preflight cache; the
  // fields above are already filled.
  if (BrowserContext* browser_context = BrowserContext::Get())
    context->preflight_cache = browser_context->preflight_cache();
}

void RendererMessageRouter::WaitAtRedirect(
    std::shared_ptr<NavigationRedirects::Replier> replier,
    const std::u16string& url,
    NavigationRedirects::FollowCallback follow) {
  VELTO_DCHECK_CURRENTLY_ON(TID_UI);
  // The browser may have closed between the posting of this task and its run. No frame will answer
  // then, so the load is told not to follow.
  if (host_->closed()) {
    follow(false);
    return;
  }
  FetchResult waiting;
  waiting.final_url = url;
  // The redirect has to be registered before anything is sent: the result carries the id that Add
  // returns, and the frame's RedirectAnswer is matched by it.
  waiting.redirect_id = redirects_.Add(replier, std::move(follow));
  replier->Send(control::EncodeArgs(waiting));
}

void RendererMessageRouter::OnDialog(const ipc::Message& message,
                                     NavigationRedirects::Reply reply) {
  // Refusing still sends a reply, a default one, because the page's script may be blocked on the
  // dialog.
  const auto refuse = [reply] {
    reply(control::EncodeArgs(control::DialogReply{}));
  };
  const std::optional<control::DialogRun> run =
      control::DecodeArgs<control::DialogRun>(message.args, 1);
  if (!run) {
    refuse();
    return;
  }
  DialogRequest request;
  request.before_unload = run->type == control::kBeforeUnloadDialogType;
  // The before-unload type is tested first because it is not a script dialog type and must not
  // reach the cast below. Only this kind carries is_reload, and only the others a default prompt.
  if (request.before_unload) {
    request.is_reload = run->is_reload;
  } else if (run->type >= JSDIALOGTYPE_ALERT &&
             run->type <= JSDIALOGTYPE_PROMPT) {
    // The range check makes this cast yield alert, confirm or prompt; a number outside the range
    // is refused instead.
    request.type = static_cast<cef_jsdialog_type_t>(run->type);
    request.default_prompt = run->default_prompt;
  } else {
    refuse();
    return;
  }
  // Every refusal has returned by now. OnLeavePageDialog(true) must not come earlier, since only
  // the dialog's callback takes it back.
  request.message = run->message;
  request.origin_url = run->origin_url;
  if (request.before_unload)
    host_->closer().OnLeavePageDialog(true);
  // The dialog may be answered long after this method returns, so the callback holds its own
  // reference to the browser.
  CefRefPtr<BrowserHostImpl> host(host_);
  RunDialog(host_, host_->GetClient(), request,
            [host, reply](bool success, std::u16string input) {
              host->closer().OnLeavePageDialog(false);
              reply(control::EncodeArgs(control::DialogReply{
                  .success = success, .user_input = std::move(input)}));
            });
}

}  // namespace velto::browser
