#include "tests/e2e/test_env.h"

#include <fstream>
#include <sstream>
#include <string>

namespace velto::e2e {

std::filesystem::path RendererPath() {
  return std::filesystem::weakly_canonical(VELTO_RENDERER_PATH);
}

std::filesystem::path SourceDir() {
  return std::filesystem::weakly_canonical(VELTO_SOURCE_DIR);
}

bool IsProcessAlive(pid_t pid) {
  if (pid <= 0)
    return false;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat))
    return false;
  // "pid (comm) S ...": comm may hold spaces and parentheses, the state
  // follows the last ')'.
  const size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size())
    return false;
  const char state = stat[close + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace velto::e2e
