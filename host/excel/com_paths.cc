#include "host/excel/com_paths.h"

#include <algorithm>
#include <cctype>

namespace corvatel::host {

std::string WindowsPath(std::string_view path) {
  std::string result(path);
  std::replace(result.begin(), result.end(), '/', '\\');
  return result;
}

std::string TemporarySibling(std::string_view final_path, unsigned long tag) {
  std::string path(final_path);
  std::size_t name = path.find_last_of("\\/");
  name = name == std::string::npos ? 0 : name + 1;
  std::size_t dot = path.rfind('.');
  std::string mark = ".saving-" + std::to_string(tag);
  if (dot == std::string::npos || dot <= name) return path + mark;
  return path.substr(0, dot) + mark + path.substr(dot);
}

bool IsWebAddress(std::string_view full_name) {
  auto starts = [&](std::string_view scheme) {
    return full_name.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), full_name.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return starts("http://") || starts("https://");
}

}  // namespace corvatel::host
