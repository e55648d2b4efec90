#include "platform/renderer/dom/character_data.h"

#include <algorithm>

#include "platform/renderer/dom/document.h"
#include "platform/renderer/dom/document_observer.h"

namespace velto::renderer::dom {

void CharacterData::SetData(std::u16string_view data) {
  ReplaceData(0, length(), data).IsError();
}

DomResult<std::u16string> CharacterData::SubstringData(size_t offset,
                                                       size_t count) const {
  if (offset > data_.size()) {
    return DomException(DomExceptionName::kIndexSizeError,
                        "The offset is past the end of the data.");
  }
  return data_.substr(offset, std::min(count, data_.size() - offset));
}

void CharacterData::AppendData(std::u16string_view data) {
  ReplaceData(length(), 0, data).IsError();
}

DomException CharacterData::InsertData(size_t offset,
                                       std::u16string_view data) {
  return ReplaceData(offset, 0, data);
}

DomException CharacterData::DeleteData(size_t offset, size_t count) {
  return ReplaceData(offset, count, u"");
}

DomException CharacterData::ReplaceData(size_t offset,
                                        size_t count,
                                        std::u16string_view data) {
  if (offset > data_.size()) {
    return DomException(DomExceptionName::kIndexSizeError,
                        "The offset is past the end of the data.");
  }
  count = std::min(count, data_.size() - offset);
  Document& document = this->document();
  if (!document.has_observers()) {
    data_.replace(offset, count, data);
    return DomException();
  }
  CefRefPtr<Node> keep(this);
  std::u16string old_data = data_;
  data_.replace(offset, count, data);
  document.NotifyObservers([&](DocumentObserver& observer) {
    observer.CharacterDataChanged(*this, old_data);
  });
  if (Node* parent = this->parent()) {
    CefRefPtr<Node> keep_parent(parent);
    document.NotifyObservers([&](DocumentObserver& observer) {
      observer.ChildrenChangedSteps(*parent);
    });
  }
  return DomException();
}

}  // namespace velto::renderer::dom
