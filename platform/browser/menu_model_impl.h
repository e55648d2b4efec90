// The items of a context menu.
#ifndef PLATFORM_BROWSER_MENU_MODEL_IMPL_H_
#define PLATFORM_BROWSER_MENU_MODEL_IMPL_H_

#include <string>
#include <vector>

#include "include/cef_menu_model.h"

namespace velto::browser {

// Holds the items in the order they were added, so an item's index is its position in |items_| and
// shifts down when an earlier one is removed. The interface methods edit and query that one
// vector, and items() exposes it for reading without a copy.
class MenuModelImpl : public CefMenuModel {
 public:
  struct Item {
    int command_id = 0;
    std::u16string label;
    MenuItemType type = MENUITEMTYPE_COMMAND;
    bool enabled = true;
  };

  MenuModelImpl() = default;

  // Adding, removing or clearing can invalidate iterators and element references taken from this
  // vector.
  const std::vector<Item>& items() const { return items_; }
  bool AddItem(int command_id, const CefString& label, bool enabled);

  // CefMenuModel methods:
  bool Clear() override;
  int GetCount() override;
  bool AddSeparator() override;
  bool AddItem(int command_id, const CefString& label) override;
  bool Remove(int command_id) override;
  bool RemoveAt(int index) override;
  int GetIndexOf(int command_id) override;
  int GetCommandIdAt(int index) override;
  CefString GetLabelAt(int index) override;
  MenuItemType GetTypeAt(int index) override;
  bool IsEnabledAt(int index) override;
  bool SetEnabledAt(int index, bool enabled) override;

 private:
  bool Valid(int index) const;

  // Command ids need not be unique: no method rejects a duplicate, and a lookup returns the first.
  std::vector<Item> items_;

  IMPLEMENT_REFCOUNTING(MenuModelImpl);
};

}  // namespace velto::browser

#endif  // PLATFORM_BROWSER_MENU_MODEL_IMPL_H_
