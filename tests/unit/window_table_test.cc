/*
 * Creates, moves, retitles and destroys windows in the process-wide WindowTable, partly through
 * its own methods and partly through Win32 calls such as MoveWindow and GetWindowRect, and checks
 * that both see the same records. Positions are stored relative to the parent and turned into
 * screen edges when a rectangle is asked for. Because the table is shared, the fixture empties it
 * around each test, and the expected sizes depend on that. The last test follows the same
 * operations through the trace log, where requested values appear before any default is resolved.
 */
#include "platform/win32/window_table.h"

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "platform/common/trace_log_for_testing.h"
#include "platform/win32/window_table_for_testing.h"

namespace velto::win32 {
namespace {

using Edges = std::array<LONG, 4>;

class WindowTableTest : public testing::Test {
 protected:
  // Resetting before as well as after keeps windows left by other tests in the process out of the
  // size() checks.
  void SetUp() override { ResetWindowTableForTesting(); }
  void TearDown() override { ResetWindowTableForTesting(); }

  static HWND Make(HWND parent,
                   int x,
                   int y,
                   int width,
                   int height,
                   DWORD style = WS_OVERLAPPEDWINDOW) {
    WindowParams params;
    params.parent = parent;
    // A parent implies WS_CHILD, so callers pass one only through the parent argument. A refused
    // creation comes back as nullptr and is not asserted here, which lets a test expect it.
    params.style = parent ? (style | WS_CHILD) : style;
    params.title = u"t";
    params.x = x;
    params.y = y;
    params.width = width;
    params.height = height;
    return WindowTable::Get().Create(params);
  }

  static Edges Rect(HWND hwnd) {
    // The -1 edges are a filler that differs from the zeros a real empty rectangle could give,
    // should the call fail without writing.
    RECT rect{-1, -1, -1, -1};
    EXPECT_EQ(GetWindowRect(hwnd, &rect), TRUE);
    return {rect.left, rect.top, rect.right, rect.bottom};
  }
};

TEST_F(WindowTableTest, CreateAndFind) {
  WindowParams params;
  params.style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  params.ex_style = 0x100;
  params.title = u"Main \u00E9";
  params.x = 10;
  params.y = 20;
  params.width = 300;
  params.height = 200;
  HWND a = WindowTable::Get().Create(params);
  HWND b = WindowTable::Get().Create(params);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);

  std::optional<WindowRecord> record = WindowTable::Get().Find(a);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->hwnd, a);
  EXPECT_EQ(record->parent, nullptr);
  EXPECT_EQ(record->style, params.style);
  EXPECT_EQ(record->ex_style, 0x100u);
  EXPECT_EQ(record->title, u"Main \u00E9");
  // The right and bottom edges are position plus size: 10 + 300 = 310 and 20 + 200 = 220.
  EXPECT_EQ(Rect(a), (Edges{10, 20, 310, 220}));
  EXPECT_EQ(WindowTable::Get().size(), 2u);
  EXPECT_EQ(IsWindow(a), TRUE);
  EXPECT_EQ(IsWindow(nullptr), FALSE);
}

TEST_F(WindowTableTest, UnknownWindows) {
  // The table is empty after SetUp, so this value cannot name a window, and each call below must
  // report failure.
  HWND stranger = reinterpret_cast<HWND>(0x1234);
  RECT rect{};
  EXPECT_EQ(IsWindow(stranger), FALSE);
  EXPECT_EQ(GetWindowRect(stranger, &rect), FALSE);
  EXPECT_EQ(SetWindowTextW(stranger, L"x"), FALSE);
  EXPECT_EQ(MoveWindow(stranger, 0, 0, 1, 1, TRUE), FALSE);
  EXPECT_FALSE(WindowTable::Get().Destroy(stranger));
  // A child needs a living parent.
  EXPECT_EQ(Make(stranger, 0, 0, 1, 1), nullptr);
  // The refused child must not leave a record behind.
  EXPECT_EQ(WindowTable::Get().size(), 0u);
}

TEST_F(WindowTableTest, ChildRectsAreOffsetByEveryAncestor) {
  HWND top = Make(nullptr, 100, 50, 800, 600);
  HWND child = Make(top, 10, 20, 300, 200);
  HWND grandchild = Make(child, 1, 2, 30, 40);
  // Each level adds its parent's origin: the child starts at 100 + 10 = 110 and 50 + 20 = 70, and
  // the grandchild one further right and two further down, at 111 and 72.
  EXPECT_EQ(Rect(child), (Edges{110, 70, 410, 270}));
  EXPECT_EQ(Rect(grandchild), (Edges{111, 72, 141, 112}));

  // Moving the parent carries its children along.
  ASSERT_EQ(MoveWindow(top, 0, 0, 640, 480, FALSE), TRUE);
  // With the top window at 0,0 the grandchild starts at 0 + 10 + 1 = 11 and 0 + 20 + 2 = 22. The
  // child's own x stays 10, since a move rewrites the moved window's record and not those of its
  // descendants.
  EXPECT_EQ(Rect(grandchild), (Edges{11, 22, 41, 62}));
  EXPECT_EQ(WindowTable::Get().Find(child)->x, 10);
}

TEST_F(WindowTableTest, MoveStoresSizesAsGiven) {
  HWND hwnd = Make(nullptr, 0, 0, 100, 100);
  ASSERT_EQ(MoveWindow(hwnd, -5, 7, -20, 0, TRUE), TRUE);
  std::optional<WindowRecord> record = WindowTable::Get().Find(hwnd);
  EXPECT_EQ(record->width, -20);
  EXPECT_EQ(record->height, 0);
  // A negative width is not clamped, so the right edge lies left of the left one: -5 + -20 = -25.
  // Zero height makes top and bottom both 7.
  EXPECT_EQ(Rect(hwnd), (Edges{-5, 7, -25, 7}));
}

TEST_F(WindowTableTest, SetWindowTextStoresUtf16) {
  HWND hwnd = Make(nullptr, 0, 0, 1, 1);
  // Null text clears the title just as an empty string does. The last case needs a surrogate pair
  // for U+1F600 even where wchar_t is 32 bits wide and holds it in one unit.
  struct Case {
    const wchar_t* text;
    std::u16string stored;
  } cases[] = {
      {L"Hello", u"Hello"},
      {L"", u""},
      {nullptr, u""},
      {L"caf\u00E9 \U0001F600", u"caf\u00E9 \U0001F600"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetWindowTextW(hwnd, c.text), TRUE);
    EXPECT_EQ(WindowTable::Get().Find(hwnd)->title, c.stored);
  }
}

TEST_F(WindowTableTest, DestroyTakesChildren) {
  HWND top = Make(nullptr, 0, 0, 10, 10);
  HWND child = Make(top, 0, 0, 5, 5);
  HWND grandchild = Make(child, 0, 0, 1, 1);
  // An unrelated top-level window shows that the destruction stays within the tree of the window
  // named.
  HWND other = Make(nullptr, 0, 0, 10, 10);
  ASSERT_TRUE(WindowTable::Get().Destroy(top));
  for (HWND gone : {top, child, grandchild}) {
    EXPECT_EQ(IsWindow(gone), FALSE);
  }
  EXPECT_EQ(IsWindow(other), TRUE);
  EXPECT_EQ(WindowTable::Get().size(), 1u);
  EXPECT_FALSE(WindowTable::Get().Destroy(top));
}

TEST_F(WindowTableTest, DefaultPlacement) {
  HWND first =
      Make(nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  // Only x is left to the table here, so the explicit 500 by 400 size has to survive the default
  // placement.
  HWND second = Make(nullptr, CW_USEDEFAULT, 0, 500, 400);
  auto [left, top, right, bottom] = Rect(first);
  EXPECT_GE(left, 0);
  EXPECT_GT(right - left, 0);
  EXPECT_GT(bottom - top, 0);
  // Cascaded: the second default-placed window is not on top of the first.
  Edges b = Rect(second);
  EXPECT_NE(b[0], left);
  EXPECT_EQ(b[2] - b[0], 500);
  EXPECT_EQ(b[3] - b[1], 400);

  // A child asking for defaults gets nothing chosen for it.
  HWND child =
      Make(first, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  // For a child, each default becomes 0, which puts an empty rectangle at the parent's origin.
  EXPECT_EQ(Rect(child), (Edges{left, top, left, top}));
}

TEST_F(WindowTableTest, EventsCarryValuesAsReceived) {
  // The sink has to exist before the first window does, or the create events would be missing from
  // the count below.
  TraceSinkForTesting trace;
  HWND top_window =
      Make(nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  HWND child_window = Make(top_window, 1, 2, 3, 4);
  SetWindowTextW(top_window, L"T\u00E9");
  MoveWindow(child_window, 5, 6, -7, 8, FALSE);
  WindowTable::Get().Destroy(top_window);

  std::vector<nlohmann::json> events;
  for (const nlohmann::json& event : trace.Events()) {
    // Other components may write to the same trace, so the count and the indexes cover window
    // events alone.
    if (event["event"].get<std::string>().starts_with("window.")) {
      events.push_back(event);
    }
  }
  // Two creates, one title, one move and two destroys make six, in the order of the calls.
  ASSERT_EQ(events.size(), 6u);
  const nlohmann::json& create = events[0];
  EXPECT_EQ(create["event"], "window.create");
  EXPECT_EQ(create["parent"], 0);
  // CW_USEDEFAULT is 0x80000000, which reads as -2147483648 in a signed 32-bit int. The event
  // keeps it instead of the position chosen.
  EXPECT_EQ(create["x"], -2147483648LL);
  EXPECT_EQ(create["height"], -2147483648LL);
  EXPECT_EQ(create["style"], WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(create["title"], "t");
  uint64_t top = create["hwnd"];
  uint64_t child = events[1]["hwnd"];
  EXPECT_EQ(events[1]["parent"], top);
  // Comparing the whole object also catches extra fields. The pid differs from run to run, so it
  // is copied from the event itself.
  EXPECT_EQ(events[2], (nlohmann::json{{"event", "window.title"},
                                       {"hwnd", top},
                                       {"title", "T\u00E9"},
                                       {"pid", events[2]["pid"]}}));
  EXPECT_EQ(events[3]["event"], "window.move");
  EXPECT_EQ(events[3]["width"], -7);
  EXPECT_EQ(events[3]["repaint"], false);
  // Children go first.
  EXPECT_EQ(events[4]["event"], "window.destroy");
  EXPECT_EQ(events[4]["hwnd"], child);
  EXPECT_EQ(events[5]["hwnd"], top);
}

}  // namespace
}  // namespace velto::win32
