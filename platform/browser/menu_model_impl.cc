/*
 * Keeps a context menu as a flat vector of items, addressed by position or by command id. Removal
 * by id goes through GetIndexOf, and the methods that take an index check it with Valid, so a bad
 * one yields false or a neutral value.
 */
#include "platform/browser/menu_model_impl.h"

namespace velto::browser {

// With three items, 0 to 2 pass; -1, which GetIndexOf returns for no match, does not.
bool MenuModelImpl::Valid(int index) const {
  return index >= 0 && static_cast<size_t>(index) < items_.size();
}

bool MenuModelImpl::AddItem(int command_id,
                            const CefString& label,
                            bool enabled) {
  items_.push_back(
      {command_id, label.ToString16(), MENUITEMTYPE_COMMAND, enabled});
  return true;
}

bool MenuModelImpl::Clear() {
  items_.clear();
  return true;
}

int MenuModelImpl::GetCount() {
  return static_cast<int>(items_.size());
}

bool MenuModelImpl::AddSeparator() {
  // GetCommandIdAt also returns -1 for a bad index; GetTypeAt tells the two cases apart.
  items_.push_back({-1, u"", MENUITEMTYPE_SEPARATOR, true});
  return true;
}

bool MenuModelImpl::AddItem(int command_id, const CefString& label) {
  return AddItem(command_id, label, true);
}

// Takes out the first match only. An unknown id becomes index -1, which RemoveAt refuses.
bool MenuModelImpl::Remove(int command_id) {
  return RemoveAt(GetIndexOf(command_id));
}

bool MenuModelImpl::RemoveAt(int index) {
  if (!Valid(index))
    return false;
  items_.erase(items_.begin() + index);
  return true;
}

int MenuModelImpl::GetIndexOf(int command_id) {
  for (size_t i = 0; i < items_.size(); ++i) {
    // Separators are skipped, so looking up -1 does not hit one.
    if (items_[i].type != MENUITEMTYPE_SEPARATOR &&
        items_[i].command_id == command_id)
      return static_cast<int>(i);
  }
  return -1;
}

int MenuModelImpl::GetCommandIdAt(int index) {
  return Valid(index) ? items_[index].command_id : -1;
}

CefString MenuModelImpl::GetLabelAt(int index) {
  return Valid(index) ? CefString(items_[index].label) : CefString();
}

CefMenuModel::MenuItemType MenuModelImpl::GetTypeAt(int index) {
  return Valid(index) ? items_[index].type : MENUITEMTYPE_NONE;
}

bool MenuModelImpl::IsEnabledAt(int index) {
  return Valid(index) && items_[index].enabled;
}

bool MenuModelImpl::SetEnabledAt(int index, bool enabled) {
  if (!Valid(index))
    return false;
  items_[index].enabled = enabled;
  return true;
}

}  // namespace velto::browser
