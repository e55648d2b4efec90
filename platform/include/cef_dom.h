// A node of a frame's document.
#ifndef PLATFORM_INCLUDE_CEF_DOM_H_
#define PLATFORM_INCLUDE_CEF_DOM_H_

#include "include/cef_base.h"

// Answers read-only questions about one node. It has no setters, and GetElementTagName has meaning
// only where IsElement is true, so test the kind first.
class CefDOMNode : public virtual CefBase {
 public:
  using Type = cef_dom_node_type_t;

  virtual Type GetType() = 0;
  virtual bool IsText() = 0;
  virtual bool IsElement() = 0;
  virtual bool IsEditable() = 0;
  virtual CefString GetName() = 0;
  virtual CefString GetValue() = 0;
  virtual CefString GetElementTagName() = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_DOM_H_
