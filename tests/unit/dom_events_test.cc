// The DOM's events core: listener lists, dispatch through capture, target
// and bubble, the flags listeners set, activation behaviour, and the event
// interfaces, over a small tree of test EventTargets.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/common/string_util.h"
#include "platform/common/weak_ptr.h"
#include "platform/renderer/dom/events/create_event.h"
#include "platform/renderer/dom/events/custom_event.h"
#include "platform/renderer/dom/events/document_event_parent.h"
#include "platform/renderer/dom/events/event.h"
#include "platform/renderer/dom/events/event_dispatch.h"
#include "platform/renderer/dom/events/event_target.h"
#include "platform/renderer/dom/events/focus_event.h"
#include "platform/renderer/dom/events/keyboard_event.h"
#include "platform/renderer/dom/events/mouse_event.h"

namespace velto::renderer {
namespace {

using Log = std::vector<std::string>;

// A node of the test tree: named, with a parent it does not own (the
// fixture holds every node).
class TestNode : public EventTarget {
 public:
  // The constructor is protected, so a node starts its life inside a counted reference, which
  // dispatch can add to while listeners run.
  static CefRefPtr<TestNode> Create(std::string name, TestNode* parent) {
    return CefRefPtr<TestNode>(new TestNode(std::move(name), parent));
  }

  const std::string& name() const { return name_; }
  void set_parent(EventTarget* parent) { parent_ = parent; }

  // EventTarget methods:
  EventTarget* GetTheParent(const Event& event) override { return parent_; }
  // Dispatch treats nodes and windows on the path differently from other parents, which become
  // targets of their own. Without this override the tree would behave like the chain in
  // OtherParentsAreTargetsOfTheirOwn.
  bool IsNode() const override { return true; }

 protected:
  TestNode(std::string name, EventTarget* parent)
      : name_(std::move(name)), parent_(parent) {}

 private:
  std::string name_;
  // Not counted, so a parent has to outlive its children. The fixture and the tests create parents
  // first, and destruction in reverse order then drops the children first.
  EventTarget* parent_;
};

// The end of the event path. It stands apart from TestNode because the document reaches it through
// a weak pointer and not as a plain parent.
class TestWindow : public EventTarget {
 public:
  static CefRefPtr<TestWindow> Create() {
    return CefRefPtr<TestWindow>(new TestWindow());
  }
  WeakPtr<EventTarget> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }

  // EventTarget methods:
  bool IsWindow() const override { return true; }
  // Asked when a listener leaves its passive option unset. An explicit true or false wins over
  // this, as PassiveListenersCannotCancel shows.
  bool DefaultPassiveValue(std::u16string_view type) const override {
    return type == u"touchstart" || type == u"wheel";
  }

 private:
  TestWindow() = default;
  ~TestWindow() override = default;

  // Pointers made here read as null once the window is destroyed, which
  // DocumentParentIsItsWindowWhileItHasOne relies on.
  WeakPtrFactory<EventTarget> weak_factory_{this};
};

// Its parent is not the pointer in TestNode, which stays null, but whatever DocumentEventParent
// answers for the given event. This lets the tests run the real rule that leaves the window out
// for load.
class TestDocument : public TestNode {
 public:
  static CefRefPtr<TestDocument> Create() {
    return CefRefPtr<TestDocument>(new TestDocument());
  }
  DocumentEventParent& event_parent() { return event_parent_; }

  // EventTarget methods:
  EventTarget* GetTheParent(const Event& event) override {
    return event_parent_.GetTheParent(event);
  }

 private:
  TestDocument() : TestNode("document", nullptr) {}

  DocumentEventParent event_parent_;
};

// A checkbox's activation: it toggles before the listeners see the click,
// toggles back if the click is canceled, and says it changed if not.
class TestCheckbox : public TestNode {
 public:
  // The log belongs to the test and is shared with its listeners, so that activation steps and
  // listener calls appear in one order.
  static CefRefPtr<TestCheckbox> Create(TestNode* parent, Log* log) {
    return CefRefPtr<TestCheckbox>(new TestCheckbox(parent, log));
  }
  bool checked() const { return checked_; }

  // EventTarget methods:
  bool HasActivationBehavior() const override { return true; }
  // Runs before the first listener and flips the state, so listeners already see the new value.
  // The log names the state after the flip.
  void RunLegacyPreActivationBehavior() override {
    checked_ = !checked_;
    log_->push_back(checked_ ? "pre:checked" : "pre:unchecked");
  }
  // Logs "activate:1" if the phase is already none, which shows that activation runs after the
  // path has been walked and not as part of it.
  void RunActivationBehavior(Event& event) override {
    log_->push_back("activate:" +
                    std::to_string(event.event_phase() == Event::Phase::kNone));
  }
  // A second flip brings back the state from before the click. It runs in place of
  // RunActivationBehavior when the click was canceled.
  void RunLegacyCanceledActivationBehavior() override {
    checked_ = !checked_;
    log_->push_back(checked_ ? "undo:checked" : "undo:unchecked");
  }

 private:
  TestCheckbox(TestNode* parent, Log* log)
      : TestNode("checkbox", parent), log_(log) {}

  Log* log_;
  bool checked_ = false;
};

// A label: activates (only) for a click that bubbles up to it.
class TestLabel : public TestNode {
 public:
  static CefRefPtr<TestLabel> Create(TestNode* parent, Log* log) {
    return CefRefPtr<TestLabel>(new TestLabel(parent, log));
  }
  // This is what dispatch looks for when it searches the path for something to activate. The label
  // overrides neither of the legacy hooks, so a click on it logs one entry.
  bool HasActivationBehavior() const override { return true; }
  void RunActivationBehavior(Event& event) override {
    log_->push_back("label activated");
  }

 private:
  TestLabel(TestNode* parent, Log* log)
      : TestNode("label", parent), log_(log) {}

  Log* log_;
};

// Gives the names used in the log. The cast is a dynamic one because Chained, below, derives from
// EventTarget directly; such a target gives "other".
std::string NameOf(EventTarget* target) {
  if (!target)
    return "null";
  if (target->IsWindow())
    return "window";
  // A test's own kind of target is neither node nor window.
  auto* node = dynamic_cast<TestNode*>(target);
  return node ? node->name() : "other";
}

const char* PhaseName(Event::Phase phase) {
  switch (phase) {
    case Event::Phase::kNone:
      return "none";
    case Event::Phase::kCapturing:
      return "capture";
    case Event::Phase::kAtTarget:
      return "target";
    case Event::Phase::kBubbling:
      return "bubble";
  }
  // Reached only by a value that is none of the four phases.
  return "?";
}

// Logs "label@currentTarget:phase", then runs its action. |callback_id|
// stands for the script function it wraps: listeners with the same id are
// the same callback.
class TestListener : public EventListener {
 public:
  using Action = std::function<void(Event&)>;

  // An id of 0 means that the listener shares its callback with no other, so two listeners made
  // with the defaults are distinct even with equal labels.
  static CefRefPtr<TestListener> Create(std::string label,
                                        Log* log,
                                        Action action = nullptr,
                                        int callback_id = 0) {
    return CefRefPtr<TestListener>(new TestListener(
        std::move(label), log, std::move(action), callback_id));
  }

  // EventListener methods:
  void Invoke(Event& event) override {
    // The entry is written before the action runs. Actions can therefore add to log_.back(), and
    // the entries of a dispatch nested in the action come after this one.
    log_->push_back(label_ + "@" + NameOf(event.current_target()) + ":" +
                    PhaseName(event.event_phase()));
    if (action_)
      action_(event);
  }
  bool SameCallbackAs(const EventListener& other) const override {
    // Identity is tested first so that a listener with id 0 still equals itself; without it, such
    // a listener could not be found again for removal.
    if (this == &other)
      return true;
    // The cast relies on these tests registering no other kind of EventListener.
    auto* listener = static_cast<const TestListener*>(&other);
    return callback_id_ != 0 && listener->callback_id_ == callback_id_;
  }

 private:
  TestListener(std::string label, Log* log, Action action, int callback_id)
      : label_(std::move(label)),
        log_(log),
        action_(std::move(action)),
        callback_id_(callback_id) {}

  std::string label_;
  Log* log_;
  Action action_;
  int callback_id_;
};

// Leaving passive unset is different from false: it hands the decision to the target's
// DefaultPassiveValue.
AddEventListenerOptions Options(bool capture,
                                bool once = false,
                                std::optional<bool> passive = std::nullopt) {
  AddEventListenerOptions options;
  options.capture = capture;
  options.once = once;
  options.passive = passive;
  return options;
}

// window > document > html > body > button
class EventsTest : public testing::Test {
 protected:
  // The body runs after the member initializers, so both targets exist here. Without this link the
  // path would end at the document.
  EventsTest() { document_->event_parent().SetWindow(window_->GetWeakPtr()); }

  // A capture and a bubble listener on every target of the path.
  void ListenEverywhere(const std::u16string& type) {
    // The capture listener is added first on each target, so "c" comes before "b" where both run.
    // Calling this twice for one type would add a second pair, as the new listeners do not count
    // as duplicates.
    for (EventTarget* target : Path()) {
      target->AddEventListener(type, TestListener::Create("c", &log_), true);
      target->AddEventListener(type, TestListener::Create("b", &log_), false);
    }
  }
  // Outermost first, the order of the capture walk and the reverse of what ComposedPath returns.
  std::vector<EventTarget*> Path() {
    return {window_.get(), document_.get(), html_.get(), body_.get(),
            button_.get()};
  }
  // Events made here are both bubbling and cancelable unless a test says otherwise, so that a test
  // about one flag is not decided by the other.
  CefRefPtr<Event> NewEvent(const std::u16string& type,
                            bool bubbles = true,
                            bool cancelable = true) {
    EventInit init;
    init.bubbles = bubbles;
    init.cancelable = cancelable;
    return Event::Create(type, init);
  }
  // Clears the log as it reads it, so each comparison covers only what happened since the last
  // one.
  std::string TakeLog() {
    std::string joined;
    for (const std::string& entry : log_)
      joined += (joined.empty() ? "" : " ") + entry;
    log_.clear();
    return joined;
  }

  // Declared first and so destroyed last: listeners, and the nodes that hold them, keep plain
  // pointers to it.
  Log log_;
  CefRefPtr<TestWindow> window_ = TestWindow::Create();
  CefRefPtr<TestDocument> document_ = TestDocument::Create();
  CefRefPtr<TestNode> html_ = TestNode::Create("html", document_.get());
  CefRefPtr<TestNode> body_ = TestNode::Create("body", html_.get());
  CefRefPtr<TestNode> button_ = TestNode::Create("button", body_.get());
};

// The capture walk runs from the window inwards whether or not the event bubbles; bubbles decides
// only whether the way back out happens. For click that gives ten calls, for focus six.
TEST_F(EventsTest, DispatchRunsCaptureTargetThenBubble) {
  const struct {
    const char16_t* type;
    bool bubbles;
    const char* log;
  } kCases[] = {
      {u"click", true,
       "c@window:capture c@document:capture c@html:capture c@body:capture "
       "c@button:target b@button:target b@body:bubble b@html:bubble "
       "b@document:bubble b@window:bubble"},
      {u"focus", false,
       "c@window:capture c@document:capture c@html:capture c@body:capture "
       "c@button:target b@button:target"},
      // A document's parent is its window, except for load.
      {u"load", true,
       "c@document:capture c@html:capture c@body:capture c@button:target "
       "b@button:target b@body:bubble b@html:bubble b@document:bubble"},
  };
  for (const auto& c : kCases) {
    // The listeners of earlier rows stay registered. They do not interfere because each row uses a
    // type of its own.
    ListenEverywhere(c.type);
    CefRefPtr<Event> event = NewEvent(c.type, c.bubbles);
    EXPECT_EQ(button_->DispatchEvent(*event),
              DispatchEventResult::kNotCanceled);
    EXPECT_EQ(TakeLog(), c.log) << UTF16ToUTF8(c.type);
  }
}

// The bubble listener is registered first and still runs second, because the target is visited
// twice, once for capture listeners and once for the others.
TEST_F(EventsTest, AtTheTargetCaptureListenersRunFirst) {
  button_->AddEventListener(u"x", TestListener::Create("bubble", &log_), false);
  button_->AddEventListener(u"x", TestListener::Create("capture", &log_), true);
  button_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "capture@button:target bubble@button:target");
}

TEST_F(EventsTest, StoppingPropagation) {
  auto stop = [](Event& e) { e.StopPropagation(); };
  auto stop_now = [](Event& e) { e.StopImmediatePropagation(); };
  auto cancel_bubble = [](Event& e) { e.set_cancel_bubble(true); };
  auto uncancel_bubble = [](Event& e) { e.set_cancel_bubble(false); };
  // Each row puts one acting listener, "s", on the body or the button and logs how far the event
  // gets. Setting cancelBubble to true acts like stopPropagation; setting it to false does
  // nothing, so that row logs the full walk.
  const struct {
    const char* name;
    std::function<void(Event&)> action;
    bool on_body;  // else on the button
    bool capture;
    const char* log;
  } kCases[] = {
      // The target's other listeners still run; no other target does.
      {"stopPropagation", stop, true, true, "s@body:capture c@body:capture"},
      {"cancelBubble", cancel_bubble, true, true,
       "s@body:capture c@body:capture"},
      {"stopImmediatePropagation", stop_now, true, true, "s@body:capture"},
      // At the target, the bubble turn is another invoke: it does not run.
      {"stopPropagation at the target", stop, false, true,
       "c@body:capture s@button:target c@button:target"},
      {"stopPropagation bubbling", stop, true, false,
       "c@body:capture c@button:target b@button:target s@body:bubble "
       "b@body:bubble"},
      {"cancelBubble = false", uncancel_bubble, true, true,
       "s@body:capture c@body:capture c@button:target b@button:target "
       "b@body:bubble"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // New nodes for each row keep the acting listener of one row out of the next.
    CefRefPtr<TestNode> body = TestNode::Create("body", nullptr);
    CefRefPtr<TestNode> button = TestNode::Create("button", body.get());
    EventTarget* on = c.on_body ? body.get() : button.get();
    // "s" is first on its target, in its phase.
    on->AddEventListener(u"x", TestListener::Create("s", &log_, c.action),
                         c.capture);
    // Added after "s", so these are the other listeners of the same target that stopPropagation
    // lets run and stopImmediatePropagation does not.
    for (EventTarget* target : {body.get(), button.get()}) {
      target->AddEventListener(u"x", TestListener::Create("c", &log_), true);
      target->AddEventListener(u"x", TestListener::Create("b", &log_), false);
    }
    CefRefPtr<Event> event = NewEvent(u"x");
    button->DispatchEvent(*event);
    EXPECT_EQ(TakeLog(), c.log);
    // The flags end with the dispatch, so the event can go again.
    EXPECT_FALSE(event->stop_propagation_flag());
    EXPECT_FALSE(event->stop_immediate_propagation_flag());
  }
}

TEST_F(EventsTest, OnceListenersRunOnceEvenWhenReentered) {
  // The outer dispatch has copied both listeners. The inner one finds only "next", since "once" is
  // gone, and logs it; then the outer one goes on to "next" as well. This is why "next" appears
  // twice and "once" a single time.
  auto listener = TestListener::Create("once", &log_, [&](Event&) {
    // Removed before it was called, so this dispatch does not reach it.
    body_->DispatchEvent(*NewEvent(u"x"));
  });
  body_->AddEventListener(u"x", listener, Options(false, /*once=*/true));
  // Its removal does not make the dispatch skip the one after it.
  body_->AddEventListener(u"x", TestListener::Create("next", &log_), false);
  body_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "once@body:target next@body:target next@body:target");
  ASSERT_EQ(body_->event_listener_list().size(), 1u);
  // The test kept no reference to the "next" listener, so it takes the callback from the remaining
  // entry to remove it.
  body_->RemoveEventListener(
      u"x", body_->event_listener_list()[0]->callback.get(), false);
  // Once gone it can be added again.
  body_->AddEventListener(u"x", TestListener::Create("again", &log_),
                          Options(false, true));
  body_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "again@body:target");
}

// Covers two ways for a listener to be too late. The one on the button was already in the list
// copied for the running target, so dispatch has to check that an entry is still registered; the
// one on html is gone before that list is read.
TEST_F(EventsTest, ListenersRemovedDuringDispatchDoNotRun) {
  auto later_here = TestListener::Create("later-here", &log_);
  auto later_above = TestListener::Create("later-above", &log_);
  CefRefPtr<TestListener> remover;
  // Declared first and assigned here, because the action refers to the variable that holds its own
  // listener.
  remover = TestListener::Create("remover", &log_, [&](Event&) {
    button_->RemoveEventListener(u"x", later_here.get(), false);
    html_->RemoveEventListener(u"x", later_above.get(), false);
    // Removing itself neither stops the others nor frees it mid-call.
    button_->RemoveEventListener(u"x", remover.get(), false);
    // Drops the test's own reference while the action is still running. Dispatch has to hold one
    // itself, or the closure would be destroyed under its own call.
    remover = nullptr;
  });
  auto kept = TestListener::Create("kept", &log_);
  button_->AddEventListener(u"x", remover, false);
  button_->AddEventListener(u"x", kept, false);
  button_->AddEventListener(u"x", later_here, false);
  html_->AddEventListener(u"x", later_above, false);
  button_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "remover@button:target kept@button:target");
}

TEST_F(EventsTest, ListenersAddedDuringDispatch) {
  // Listens on the body, so it runs on the way out. At that moment the body's list is in use and
  // html is still ahead, which is the difference the two additions show.
  auto adder = TestListener::Create("adder", &log_, [&](Event& e) {
    // To the target being run: its list was copied already, so not now.
    body_->AddEventListener(
        u"x", TestListener::Create("same", &log_, nullptr, 1), false);
    // To a target still ahead: its list is copied when the event gets
    // there, so it runs. (Ids make the second dispatch's adds duplicates.)
    html_->AddEventListener(
        u"x", TestListener::Create("ahead", &log_, nullptr, 2), false);
  });
  body_->AddEventListener(u"x", adder, false);
  button_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "adder@body:bubble ahead@html:bubble");
  // The additions made now match ids 1 and 2 and are ignored. The listener "same" from the first
  // dispatch runs this time, and "ahead" still runs once.
  button_->DispatchEvent(*NewEvent(u"x"));
  EXPECT_EQ(TakeLog(), "adder@body:bubble same@body:bubble ahead@html:bubble");
}

TEST_F(EventsTest, DuplicatesAreOneListener) {
  // Same type, callback and capture: one entry. Callback 7 stands for one
  // script function wrapped twice.
  auto first = TestListener::Create("first", &log_, nullptr, 7);
  auto same_function = TestListener::Create("same", &log_, nullptr, 7);
  body_->AddEventListener(u"x", first, false);
  // Matches the entry above in type, callback and capture, so nothing is added and its once and
  // passive options are dropped.
  body_->AddEventListener(u"x", first, Options(false, true, true));
  body_->AddEventListener(u"x", same_function, false);
  body_->AddEventListener(u"x", first, true);  // capture differs: another
  body_->AddEventListener(u"y", first, false);
  body_->AddEventListener(u"x", nullptr, false);  // no callback: nothing
  // Six calls leave three entries: x without capture, x with capture, and y without capture.
  EXPECT_EQ(body_->event_listener_list().size(), 3u);
  // The first registration's once and passive stay.
  EXPECT_FALSE(body_->event_listener_list()[0]->once);

  // Removal matches capture too, by boolean or dictionary.
  body_->RemoveEventListener(u"x", same_function.get(), true);
  EXPECT_EQ(body_->event_listener_list().size(), 2u);
  body_->RemoveEventListener(u"x", first.get(), EventListenerOptions{true});
  EXPECT_EQ(body_->event_listener_list().size(), 2u);  // gone already
  // Neither a null callback nor a type without listeners matches an entry, so both calls change
  // nothing.
  body_->RemoveEventListener(u"x", nullptr, false);
  body_->RemoveEventListener(u"z", first.get(), false);
  EXPECT_EQ(body_->event_listener_list().size(), 2u);
  body_->RemoveEventListener(u"x", first.get(), false);
  ASSERT_EQ(body_->event_listener_list().size(), 1u);
  EXPECT_EQ(body_->event_listener_list()[0]->type, u"y");
}

TEST_F(EventsTest, PassiveListenersCannotCancel) {
  const struct {
    const char* name;
    std::optional<bool> passive;
    const char16_t* type;
    bool canceled;
  } kCases[] = {
      {"passive", true, u"x", false},
      {"not passive", false, u"x", true},
      {"default", std::nullopt, u"x", true},
      // The window says touch listeners are passive unless asked not to be.
      {"window's default", std::nullopt, u"touchstart", false},
      {"window's default overridden", false, u"touchstart", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<TestWindow> window = TestWindow::Create();
    // Takes the flag as it was during the call. In these rows the listener was passive exactly
    // when the event did not end up canceled.
    bool passive_seen = false;
    window->AddEventListener(
        c.type,
        TestListener::Create("l", &log_,
                             [&](Event& e) {
                               passive_seen = e.in_passive_listener_flag();
                               // Tries both ways to cancel. The event is cancelable, so only the
                               // passive flag can stop them.
                               e.PreventDefault();
                               e.set_return_value(false);
                             }),
        Options(false, false, c.passive));
    CefRefPtr<Event> event = NewEvent(c.type);
    EXPECT_EQ(window->DispatchEvent(*event),
              c.canceled ? DispatchEventResult::kCanceled
                         : DispatchEventResult::kNotCanceled);
    EXPECT_EQ(event->default_prevented(), c.canceled);
    EXPECT_EQ(passive_seen, !c.canceled);
    // The flag belongs to a single listener call and has to be down again afterwards, or a later
    // listener that is not passive could not cancel.
    EXPECT_FALSE(event->in_passive_listener_flag());
    log_.clear();
  }
}

TEST_F(EventsTest, CancelingRules) {
  // On an event that is not cancelable both ways of canceling are ignored, and return_value, the
  // opposite of default_prevented, stays true.
  CefRefPtr<Event> fixed = NewEvent(u"x", true, /*cancelable=*/false);
  fixed->PreventDefault();
  fixed->set_return_value(false);
  EXPECT_FALSE(fixed->default_prevented());
  EXPECT_TRUE(fixed->return_value());

  CefRefPtr<Event> event = NewEvent(u"x");
  event->set_return_value(true);  // true never uncancels, nor cancels
  EXPECT_FALSE(event->default_prevented());
  event->set_return_value(false);
  EXPECT_TRUE(event->default_prevented());
  EXPECT_FALSE(event->return_value());
  event->set_return_value(true);
  EXPECT_TRUE(event->default_prevented());
  // A canceled event stays canceled after dispatch; initEvent clears it.
  EXPECT_EQ(body_->DispatchEvent(*event), DispatchEventResult::kCanceled);
  EXPECT_TRUE(event->default_prevented());
  event->InitEvent(u"x", true, true);
  EXPECT_FALSE(event->default_prevented());
}

TEST_F(EventsTest, DispatchEventRefusesAnEventInFlightOrUninitialized) {
  CefRefPtr<Event> event = NewEvent(u"x");
  DispatchEventResult nested = DispatchEventResult::kNotCanceled;
  bool init_ignored = false;
  // The listener tries to dispatch its own event again and to initialize it anew. The first is
  // refused with kInvalidState, the second silently ignored, and the outer dispatch still ends
  // normally.
  body_->AddEventListener(
      u"x",
      TestListener::Create("l", &log_,
                           [&](Event& e) {
                             nested = html_->DispatchEvent(e);
                             e.InitEvent(u"renamed", false, false);
                             init_ignored = e.type() == u"x" && e.bubbles();
                           }),
      false);
  EXPECT_EQ(body_->DispatchEvent(*event), DispatchEventResult::kNotCanceled);
  EXPECT_EQ(nested, DispatchEventResult::kInvalidState);
  EXPECT_TRUE(init_ignored);

  // An event from CreateEvent has no type yet and is refused until InitEvent has run. The second
  // attempt reaches the listener that is still on the body.
  CefRefPtr<Event> made = CreateEvent(u"Event");
  ASSERT_TRUE(made);
  EXPECT_EQ(body_->DispatchEvent(*made), DispatchEventResult::kInvalidState);
  made->InitEvent(u"x", false, false);
  log_.clear();
  EXPECT_EQ(body_->DispatchEvent(*made), DispatchEventResult::kNotCanceled);
  EXPECT_EQ(TakeLog(), "l@body:target");
}

TEST_F(EventsTest, TrustedOnlyWhenFiredByThePlatform) {
  // Starts as true, so the first check can pass only if the listener ran and saw an untrusted
  // event.
  bool trusted = true;
  body_->AddEventListener(
      u"x",
      TestListener::Create("l", &log_,
                           [&](Event& e) { trusted = e.is_trusted(); }),
      false);
  CefRefPtr<Event> event = NewEvent(u"x");
  // The flag is set by hand to show that DispatchEvent clears it, whatever the event held before.
  // FireEvent is the path that leaves it set.
  event->set_is_trusted(true);
  body_->DispatchEvent(*event);
  EXPECT_FALSE(trusted);
  EXPECT_TRUE(FireEvent(u"x", *body_));
  EXPECT_TRUE(trusted);
}

TEST_F(EventsTest, EventStateDuringAndAfterDispatch) {
  std::string during;
  body_->AddEventListener(
      u"x",
      TestListener::Create("l", &log_,
                           [&](Event& e) {
                             // The path is listed from the target outwards, and it is the whole
                             // path even though this listener sits on the body and the event
                             // started at the button.
                             for (const auto& target : e.ComposedPath())
                               during += NameOf(target.get()) + " ";
                             during += "target=" + NameOf(e.target());
                           }),
      false);
  CefRefPtr<Event> event = NewEvent(u"x");
  EXPECT_TRUE(event->ComposedPath().empty());
  button_->DispatchEvent(*event);
  EXPECT_EQ(during, "button body html document window target=button");
  // Dispatch resets the phase, the current target, the path and the dispatch flag. The target
  // remains, so a page can still ask where a finished event went.
  EXPECT_EQ(event->event_phase(), Event::Phase::kNone);
  EXPECT_EQ(event->current_target(), nullptr);
  EXPECT_EQ(event->target(), button_.get());  // stays without shadow trees
  EXPECT_TRUE(event->ComposedPath().empty());
  EXPECT_FALSE(event->dispatch_flag());
}

TEST_F(EventsTest, TargetOverrideShowsTheDocumentAsTarget) {
  std::string seen;
  window_->AddEventListener(
      u"load",
      TestListener::Create("l", &log_,
                           [&](Event& e) {
                             seen = NameOf(e.target()) + " " +
                                    PhaseName(e.event_phase());
                           }),
      false);
  // Dispatches at the window but reports the document as target. The phase is still "target", so
  // it follows the place of dispatch and not the reported target.
  FireEvent(u"load", *window_, {}, document_.get());
  EXPECT_EQ(seen, "document target");
}

TEST_F(EventsTest, DocumentParentIsItsWindowWhileItHasOne) {
  CefRefPtr<Event> click = NewEvent(u"click");
  EXPECT_EQ(document_->GetTheParent(*click), window_.get());
  EXPECT_EQ(document_->GetTheParent(*NewEvent(u"load")), nullptr);
  document_->event_parent().SetWindow(nullptr);
  EXPECT_EQ(document_->GetTheParent(*click), nullptr);
  // A window that went away leaves the document without a parent.
  CefRefPtr<TestWindow> window = TestWindow::Create();
  document_->event_parent().SetWindow(window->GetWeakPtr());
  EXPECT_EQ(document_->GetTheParent(*click), window.get());
  // Drops the last counted reference. The document was given only a weak pointer, so it neither
  // keeps the window alive nor goes on returning it.
  window = nullptr;
  EXPECT_EQ(document_->GetTheParent(*click), nullptr);
}

// A parent that is neither node nor window (as IndexedDB's requests have)
// is a target itself: each sees the event at its target.
TEST_F(EventsTest, OtherParentsAreTargetsOfTheirOwn) {
  // Overrides neither IsNode nor IsWindow, which is what makes dispatch treat each of these as a
  // separate target.
  class Chained : public EventTarget {
   public:
    explicit Chained(std::string name, EventTarget* parent)
        : name_(std::move(name)), parent_(parent) {}
    EventTarget* GetTheParent(const Event&) override { return parent_; }
    std::string name_;
    EventTarget* parent_;
  };
  // Created before the request, which keeps a plain pointer to it.
  CefRefPtr<Chained> database(new Chained("database", nullptr));
  CefRefPtr<Chained> request(new Chained("request", database.get()));
  std::string seen;
  for (Chained* target : {database.get(), request.get()}) {
    target->AddEventListener(
        u"x",
        TestListener::Create("l", &log_,
                             [&seen](Event& e) {
                               // The name is read from e.target() and not from the captured loop
                               // variable, so the log proves that the event's target itself
                               // changes to the database on the way up.
                               seen +=
                                   static_cast<Chained*>(e.target())->name_ +
                                   ":" + PhaseName(e.event_phase()) + " ";
                             }),
        false);
  }
  // The event does not bubble, yet the database's listener runs: it is called as a target, and
  // targets hear events that do not bubble.
  request->DispatchEvent(*NewEvent(u"x", /*bubbles=*/false));
  EXPECT_EQ(seen, "request:target database:target ");
}

TEST_F(EventsTest, LegacyPrefixedTypesHearOnlyTrustedUnheardEvents) {
  // The old type is tried when the event is trusted and no listener heard it under its modern
  // name. Each row after the first breaks one of these conditions.
  const struct {
    const char* name;
    bool trusted;
    bool modern_listener;
    const char* log;
  } kCases[] = {
      {"trusted, unheard", true, false,
       "legacy@body:target:webkitTransitionEnd"},
      {"untrusted", false, false, ""},
      {"heard", true, true, "modern@body:target:transitionend"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<TestNode> body = TestNode::Create("body", nullptr);
    auto log_type = [this](Event& e) {
      // Adds the type the listener saw to the entry just written for it. During the second try the
      // event calls itself webkitTransitionEnd.
      log_.back() += ":" + UTF16ToUTF8(e.type());
    };
    body->AddEventListener(u"webkitTransitionEnd",
                           TestListener::Create("legacy", &log_, log_type),
                           false);
    if (c.modern_listener) {
      body->AddEventListener(u"transitionend",
                             TestListener::Create("modern", &log_, log_type),
                             false);
    }
    CefRefPtr<Event> event = NewEvent(u"transitionend");
    // The two calls differ in trust: FireEvent marks the event as trusted, DispatchEvent does not.
    if (c.trusted)
      FireEvent(*event, *body);
    else
      body->DispatchEvent(*event);
    EXPECT_EQ(TakeLog(), c.log);
    // The modern name is back after the dispatch, including in the row where the legacy listener
    // saw the other one.
    EXPECT_EQ(event->type(), u"transitionend");
  }
}

// Follows a checkbox through one accepted and one canceled click. The state flips before the
// listener in both; only the canceled click flips it back.
TEST_F(EventsTest, ClickActivationRunsAfterListenersUnlessCanceled) {
  CefRefPtr<TestCheckbox> box = TestCheckbox::Create(body_.get(), &log_);
  bool cancel = false;
  box->AddEventListener(
      u"click",
      TestListener::Create("l", &log_,
                           [&](Event& e) {
                             // Records the state the listener sees: already checked during the
                             // first click, and unchecked during the second.
                             log_.back() += box->checked() ? "(checked)" : "";
                             if (cancel)
                               e.PreventDefault();
                           }),
      false);
  MouseEventInit init;
  init.bubbles = true;
  init.cancelable = true;
  EXPECT_TRUE(FireEvent(*MouseEvent::Create(u"click", init), *box));
  EXPECT_EQ(TakeLog(), "pre:checked l@checkbox:target(checked) activate:1");
  EXPECT_TRUE(box->checked());

  cancel = true;
  // FireEvent returns false for the canceled click. The box went from checked to unchecked and
  // back, so it ends as it was before the click.
  EXPECT_FALSE(FireEvent(*MouseEvent::Create(u"click", init), *box));
  EXPECT_EQ(TakeLog(), "pre:unchecked l@checkbox:target undo:checked");
  EXPECT_TRUE(box->checked());

  // Only a MouseEvent named click activates.
  cancel = false;
  // The listener runs, but a plain Event activates nothing even if its type is click. The
  // mousedown below is a MouseEvent of the wrong type and has no listener, so it logs nothing.
  box->DispatchEvent(*NewEvent(u"click"));
  EXPECT_EQ(TakeLog(), "l@checkbox:target(checked)");
  box->DispatchEvent(*MouseEvent::Create(u"mousedown", init));
  EXPECT_EQ(TakeLog(), "");
}

TEST_F(EventsTest, ClickActivatesTheNearestTargetThatCan) {
  CefRefPtr<TestLabel> label = TestLabel::Create(body_.get(), &log_);
  CefRefPtr<TestNode> span = TestNode::Create("span", label.get());
  MouseEventInit init;
  init.bubbles = true;
  // The span has no activation behaviour, so the search goes up the path to the label.
  FireEvent(*MouseEvent::Create(u"click", init), *span);
  EXPECT_EQ(TakeLog(), "label activated");
  // A click that does not bubble activates only its target.
  init.bubbles = false;
  FireEvent(*MouseEvent::Create(u"click", init), *span);
  EXPECT_EQ(TakeLog(), "");
  // The nearest one wins: a checkbox inside the label.
  CefRefPtr<TestCheckbox> box = TestCheckbox::Create(label.get(), &log_);
  // Both the box and the label could activate, and the click bubbles through both. Only the box
  // logs, so one click causes one activation.
  EXPECT_TRUE(FireSyntheticPointerEvent(u"click", *box, /*not_trusted=*/true));
  EXPECT_EQ(TakeLog(), "pre:checked activate:1");
}

TEST_F(EventsTest, SyntheticClickIsAnUntrustedBubblingMouseEvent) {
  CefRefPtr<Event> seen;
  // Holds a counted reference, so the event can be examined after the call that created it has
  // returned. Hearing it at the window already shows that it bubbled up from the button.
  window_->AddEventListener(
      u"click", TestListener::Create("l", &log_, [&](Event& e) { seen = &e; }),
      false);
  EXPECT_TRUE(
      FireSyntheticPointerEvent(u"click", *button_, true, window_.get()));
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->interface(), EventInterface::kMouseEvent);
  EXPECT_TRUE(seen->bubbles());
  EXPECT_TRUE(seen->cancelable());
  EXPECT_TRUE(seen->composed());
  EXPECT_FALSE(seen->is_trusted());
  EXPECT_EQ(static_cast<MouseEvent*>(seen.get())->view(), window_.get());
}

TEST_F(EventsTest, DispatchKeepsWhatListenersLetGo) {
  // The only reference to the target and to the event go in a listener;
  // dispatch must still finish with both (the sanitizer builds check).
  CefRefPtr<TestNode> lone = TestNode::Create("lone", nullptr);
  CefRefPtr<Event> event = NewEvent(u"x");
  lone->AddEventListener(u"x",
                         TestListener::Create("drop", &log_,
                                              [&](Event&) {
                                                lone = nullptr;
                                                event = nullptr;
                                              }),
                         false);
  lone->AddEventListener(u"x", TestListener::Create("after", &log_), false);
  // Taken before the dispatch, because the first listener sets both variables to null. From then
  // on only what dispatch holds keeps the two objects alive.
  TestNode* target = lone.get();
  Event* raw = event.get();
  target->DispatchEvent(*raw);
  // The second entry needs the node's name after the last outside reference has gone, so it also
  // shows that the target is still there.
  EXPECT_EQ(TakeLog(), "drop@lone:target after@lone:target");
  EXPECT_EQ(lone, nullptr);
}

TEST(EventInterfacesTest, InitDictionariesAndLegacyInitializers) {
  MouseEventInit mouse_init;
  mouse_init.client_x = 12.5;
  mouse_init.screen_y = 3;
  // The which property counts from one where button counts from zero, so button 2 gives 3 below.
  mouse_init.button = 2;
  mouse_init.buttons = 4;
  mouse_init.ctrl_key = true;
  mouse_init.modifier_caps_lock = true;
  CefRefPtr<TestWindow> window = TestWindow::Create();
  CefRefPtr<EventTarget> other = EventTarget::Create();
  mouse_init.related_target = other;
  mouse_init.view = window;
  mouse_init.detail = 2;
  CefRefPtr<MouseEvent> mouse = MouseEvent::Create(u"mouseup", mouse_init);
  EXPECT_EQ(mouse->client_x(), 12.5);
  // No page is scrolled in this test, so page and client coordinates are equal.
  EXPECT_EQ(mouse->page_x(), 12.5);
  EXPECT_EQ(mouse->screen_y(), 3);
  EXPECT_EQ(mouse->which(), 3u);
  EXPECT_EQ(mouse->buttons(), 4);
  EXPECT_EQ(mouse->detail(), 2);
  EXPECT_EQ(mouse->view(), window.get());
  EXPECT_EQ(mouse->related_target(), other.get());
  // Key names are compared with their case: "Control" matches ctrl_key and "control" does not. A
  // modifier that is not set and a key that is not a modifier both give false.
  EXPECT_TRUE(mouse->GetModifierState(u"Control"));
  EXPECT_TRUE(mouse->GetModifierState(u"CapsLock"));
  EXPECT_FALSE(mouse->GetModifierState(u"control"));
  EXPECT_FALSE(mouse->GetModifierState(u"Shift"));
  EXPECT_FALSE(mouse->GetModifierState(u"Enter"));

  // The legacy call replaces what the dictionary set, including the view and the related target,
  // which become null. Of the modifier keys alt is now on and ctrl off.
  mouse->InitMouseEvent(u"click", true, true, nullptr, 1, 0, 0, 7, 8, false,
                        true, false, false, 0, nullptr);
  EXPECT_EQ(mouse->type(), u"click");
  EXPECT_EQ(mouse->client_y(), 8);
  EXPECT_EQ(mouse->view(), nullptr);
  EXPECT_EQ(mouse->related_target(), nullptr);
  EXPECT_TRUE(mouse->modifiers().alt_key);
  EXPECT_FALSE(mouse->modifiers().ctrl_key);
  EXPECT_TRUE(mouse->modifiers().modifier_caps_lock);  // initMouseEvent's
                                                       // four only

  KeyboardEventInit key_init;
  key_init.key = u"a";
  key_init.code = u"KeyA";
  key_init.key_code = 65;
  key_init.location = KeyboardEvent::kDomKeyLocationLeft;
  key_init.shift_key = true;
  CefRefPtr<KeyboardEvent> key = KeyboardEvent::Create(u"keydown", key_init);
  EXPECT_EQ(key->which(), 65u);
  EXPECT_EQ(key->code(), u"KeyA");
  EXPECT_EQ(key->location(), 1u);
  EXPECT_TRUE(key->GetModifierState(u"Shift"));
  // With a key code, which is that code, 65 above. With the key code at 0 it comes from the
  // character code, 97.
  key_init.key_code = 0;
  key_init.char_code = 97;
  EXPECT_EQ(KeyboardEvent::Create(u"keypress", key_init)->which(), 97u);
  // The legacy call takes the location as a bare number, 3 being the numeric keypad, and replaces
  // the modifiers: Control goes on, and the Shift from the dictionary goes off.
  key->InitKeyboardEvent(u"keyup", true, false, nullptr, u"b", 3, true, false,
                         false, false);
  EXPECT_EQ(key->key(), u"b");
  EXPECT_EQ(key->location(), KeyboardEvent::kDomKeyLocationNumpad);
  EXPECT_TRUE(key->GetModifierState(u"Control"));
  EXPECT_FALSE(key->GetModifierState(u"Shift"));

  FocusEventInit focus_init;
  focus_init.related_target = other;
  EXPECT_EQ(FocusEvent::Create(u"blur", focus_init)->related_target(),
            other.get());

  // An empty value is enough, because the checks compare pointers: the event has to give back the
  // very object it was given, and null after InitCustomEvent.
  class Detail : public EventScriptValue {};
  CustomEventInit custom_init;
  custom_init.detail = std::make_shared<Detail>();
  CefRefPtr<CustomEvent> custom = CustomEvent::Create(u"x", custom_init);
  EXPECT_EQ(custom->detail(), custom_init.detail);
  custom->InitCustomEvent(u"y", false, false, nullptr);
  EXPECT_EQ(custom->detail(), nullptr);
  EXPECT_TRUE(custom->initialized_flag());
}

TEST(EventInterfacesTest, InitializersDoNothingDuringDispatch) {
  Log log;
  CefRefPtr<TestNode> target = TestNode::Create("t", nullptr);
  MouseEventInit init;
  init.client_x = 1;
  CefRefPtr<MouseEvent> mouse = MouseEvent::Create(u"x", init);
  target->AddEventListener(
      u"x",
      TestListener::Create("l", &log,
                           [](Event& e) {
                             // Calls both the mouse and the UI initializer with values that differ
                             // from the current ones. If either took effect, the type would be
                             // "y", client_x 9 or detail 5.
                             auto& m = static_cast<MouseEvent&>(e);
                             m.InitMouseEvent(u"y", true, true, nullptr, 0, 0,
                                              0, 9, 9, true, true, true, true,
                                              1, nullptr);
                             m.InitUIEvent(u"y", true, true, nullptr, 5);
                           }),
      false);
  target->DispatchEvent(*mouse);
  EXPECT_EQ(mouse->type(), u"x");
  EXPECT_EQ(mouse->client_x(), 1);
  EXPECT_EQ(mouse->detail(), 0);
  EXPECT_FALSE(mouse->modifiers().ctrl_key);
}

TEST(EventInterfacesTest, CreateEventNamesInterfacesUninitialized) {
  // Names are matched without regard to case, and a plural form works only for some of them:
  // "UIEvents" is known and "KeyboardEvents" is not. No value in the second column means that no
  // event is created.
  const struct {
    const char16_t* name;
    std::optional<EventInterface> interface;
  } kCases[] = {
      {u"Event", EventInterface::kEvent},
      {u"events", EventInterface::kEvent},
      {u"HTMLEvents", EventInterface::kEvent},
      {u"SVGEvents", EventInterface::kEvent},
      {u"CustomEvent", EventInterface::kCustomEvent},
      {u"UIEvent", EventInterface::kUIEvent},
      {u"UIEvents", EventInterface::kUIEvent},
      {u"MouseEvent", EventInterface::kMouseEvent},
      {u"MOUSEEVENTS", EventInterface::kMouseEvent},
      {u"KeyboardEvent", EventInterface::kKeyboardEvent},
      {u"FocusEvent", EventInterface::kFocusEvent},
      {u"KeyboardEvents", std::nullopt},
      {u"TouchEvent", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : kCases) {
    CefRefPtr<Event> event = CreateEvent(c.name);
    // Stops the test when the result and the table disagree about whether there is an event, so
    // the table's value is not read below when it is absent.
    ASSERT_EQ(static_cast<bool>(event), c.interface.has_value())
        << UTF16ToUTF8(c.name);
    if (!event)
      continue;
    EXPECT_EQ(event->interface(), *c.interface) << UTF16ToUTF8(c.name);
    // The event starts without a type and uninitialized, the state in which DispatchEvent refuses
    // it until an initializer has run.
    EXPECT_FALSE(event->initialized_flag());
    EXPECT_TRUE(event->type().empty());
    EXPECT_FALSE(event->is_trusted());
  }
}

}  // namespace
}  // namespace velto::renderer
