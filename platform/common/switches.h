// Switches the platform puts on the command lines of its sub-processes.
#ifndef PLATFORM_COMMON_SWITCHES_H_
#define PLATFORM_COMMON_SWITCHES_H_

namespace velto::switches {

inline constexpr char kProcessType[] = "type";
inline constexpr char kRendererProcess[] = "renderer";
// The descriptor of a renderer's end of its IPC socket.
inline constexpr char kIpcFd[] = "ipc-fd";
// The exit code a sub-process of a type without a runtime returns.
inline constexpr char kExitCode[] = "exit-code";

// Where a renderer finds its socket.
inline constexpr int kRendererIpcFd = 3;

}  // namespace velto::switches

#endif  // PLATFORM_COMMON_SWITCHES_H_
