// What only tests call on the window table: kept out of window_table.h so
// that no product code can reach it.
#ifndef PLATFORM_WIN32_WINDOW_TABLE_FOR_TESTING_H_
#define PLATFORM_WIN32_WINDOW_TABLE_FOR_TESTING_H_

namespace velto::win32 {

// Forgets every window without logging, between tests.
void ResetWindowTableForTesting();

}  // namespace velto::win32

#endif  // PLATFORM_WIN32_WINDOW_TABLE_FOR_TESTING_H_
