// The callback an event listener calls: the bindings implement it over a
// page's function or handleEvent object, or over an event handler.
#ifndef PLATFORM_RENDERER_DOM_EVENTS_EVENT_LISTENER_H_
#define PLATFORM_RENDERER_DOM_EVENTS_EVENT_LISTENER_H_

namespace velto::renderer {

class Event;

class EventListener {
 public:
  EventListener(const EventListener&) = delete;
  EventListener& operator=(const EventListener&) = delete;

  // Render thread only, like the targets that hold it; CefRefPtr holds it.
  void AddRef() const { ++ref_count_; }
  bool Release() const;
  bool HasOneRef() const { return ref_count_ == 1; }

  // Calls the callback with |event| (its currentTarget set, the callback's
  // "this"). What the callback throws is the implementation's to report
  // (HTML's "report the exception", to the console); it returns normally,
  // so that dispatch goes on with the next listener.
  virtual void Invoke(Event& event) = 0;

  // Whether two listeners wrap the same callback, which add and remove
  // compare: the bindings may make a new EventListener for each call that
  // passes the same function.
  virtual bool SameCallbackAs(const EventListener& other) const {
    return this == &other;
  }

 protected:
  EventListener() = default;
  virtual ~EventListener() = default;

 private:
  mutable int ref_count_ = 0;
};

inline bool EventListener::Release() const {
  if (--ref_count_ != 0)
    return false;
  delete this;
  return true;
}

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_DOM_EVENTS_EVENT_LISTENER_H_
