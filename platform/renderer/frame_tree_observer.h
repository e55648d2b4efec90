// What a frame does as its document's tree changes: a child frame for each
// iframe that comes into the document (released when it leaves), a fetch
// for each image and style sheet as it is inserted, and the title for the
// browser each time it changes. URLs are read against the base URL as the
// element comes; what the parser inserts before the commit waits for
// Start(), so that the browser hears of the document before any of its
// loads. Only a title element's insertion, removal or text leads to the
// title being read again: for a page that never changes it, a mutation
// costs a few name compares.
#ifndef PLATFORM_RENDERER_FRAME_TREE_OBSERVER_H_
#define PLATFORM_RENDERER_FRAME_TREE_OBSERVER_H_

#include <optional>
#include <string>
#include <vector>

#include "include/internal/cef_ptr.h"
#include "include/internal/cef_types.h"
#include "platform/renderer/dom/document_observer.h"

namespace velto::renderer {

class FrameTreeObserver : public dom::DocumentObserver {
 public:
  class Client {
   public:
    // |iframe| is in the document: a child frame for it, loading |url|.
    virtual void CreateChildFrame(dom::Element& iframe,
                                  const std::u16string& url,
                                  const std::u16string& name) = 0;
    // |iframe| has left the document, and its frame (if any) with it.
    virtual void ReleaseChildFrame(dom::Element& iframe) = 0;
    virtual void FetchSubresource(const std::u16string& url,
                                  cef_resource_type_t type) = 0;
    virtual void TitleChanged(const std::u16string& title) = 0;

   protected:
    virtual ~Client() = default;
  };

  // Observes |document| until destroyed.
  FrameTreeObserver(CefRefPtr<dom::Document> document, Client* client);
  ~FrameTreeObserver() override;
  FrameTreeObserver(const FrameTreeObserver&) = delete;
  FrameTreeObserver& operator=(const FrameTreeObserver&) = delete;

  // The browser has the document, with its title as it is now: the loads
  // held until now go, in tree order, and title changes go from now on.
  void Start();

  // dom::DocumentObserver methods:
  void InsertionSteps(dom::Node& node) override;
  void PostConnectionSteps(dom::Node& node) override;
  void RemovingSteps(dom::Node& node, dom::Node* old_parent) override;
  void ChildListChanged(dom::Node& parent,
                        const std::vector<dom::Node*>& added,
                        const std::vector<dom::Node*>& removed,
                        dom::Node* previous_sibling,
                        dom::Node* next_sibling) override;
  void CharacterDataChanged(dom::CharacterData& node,
                            const std::u16string& old_data) override;

 private:
  // What an element that came into the document loads.
  struct Load {
    // The iframe a child frame is for; null for a fetch.
    CefRefPtr<dom::Element> iframe;
    std::u16string url;
    std::u16string name;
    cef_resource_type_t type = RT_SUB_FRAME;
  };

  // The load of an iframe, image or style sheet link, if it has one.
  static std::optional<Load> LoadFor(dom::Element& element);
  void Run(const Load& load);
  void TitleMayHaveChanged();

  const CefRefPtr<dom::Document> document_;
  Client* const client_;
  bool started_ = false;
  std::vector<Load> held_;
  // What the browser has as the title.
  std::u16string title_;
  // A title element came or went in the mutation being reported.
  bool title_element_moved_ = false;
};

}  // namespace velto::renderer

#endif  // PLATFORM_RENDERER_FRAME_TREE_OBSERVER_H_
