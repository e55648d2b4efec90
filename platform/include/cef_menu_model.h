// The items of a context menu.
#ifndef PLATFORM_INCLUDE_CEF_MENU_MODEL_H_
#define PLATFORM_INCLUDE_CEF_MENU_MODEL_H_

#include "include/cef_base.h"

// Builds and edits a menu whose items are reached by position or by command id, with GetIndexOf
// and GetCommandIdAt translating between the two. Look positions up again after a removal, because
// the items behind it may have moved.
class CefMenuModel : public virtual CefBase {
 public:
  using MenuItemType = cef_menu_item_type_t;

  virtual bool Clear() = 0;
  virtual int GetCount() = 0;
  virtual bool AddSeparator() = 0;
  virtual bool AddItem(int command_id, const CefString& label) = 0;
  virtual bool Remove(int command_id) = 0;
  virtual bool RemoveAt(int index) = 0;
  virtual int GetIndexOf(int command_id) = 0;
  virtual int GetCommandIdAt(int index) = 0;
  virtual CefString GetLabelAt(int index) = 0;
  virtual MenuItemType GetTypeAt(int index) = 0;
  virtual bool IsEnabledAt(int index) = 0;
  virtual bool SetEnabledAt(int index, bool enabled) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_MENU_MODEL_H_
