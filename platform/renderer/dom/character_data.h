// Text, Comment, CDATASection and ProcessingInstruction's shared data:
// UTF-16 code units, as script counts offsets.
#ifndef PLATFORM_RENDERER_DOM_CHARACTER_DATA_H_
#define PLATFORM_RENDERER_DOM_CHARACTER_DATA_H_

#include <string>
#include <string_view>

#include "platform/renderer/dom/node.h"

namespace velto::renderer::dom {

class CharacterData : public Node {
 public:
  const std::u16string& data() const { return data_; }
  size_t length() const { return data_.size(); }
  void SetData(std::u16string_view data);

  // IndexSizeError when |offset| is past the end; |count| is cut at it.
  DomResult<std::u16string> SubstringData(size_t offset, size_t count) const;
  void AppendData(std::u16string_view data);
  DomException InsertData(size_t offset, std::u16string_view data);
  DomException DeleteData(size_t offset, size_t count);
  // "Replace data": the one path every change takes.
  DomException ReplaceData(size_t offset,
                           size_t count,
                           std::u16string_view data);

  // The parser's "insert a character" into an adjacent Text node: nothing
  // observes a text the parser is still writing.
  void AppendDataForParser(std::u16string_view data) { data_ += data; }

 protected:
  CharacterData(Document* document, Type type, std::u16string data)
      : Node(document, type), data_(std::move(data)) {}

 private:
  std::u16string data_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_CHARACTER_DATA_H_
