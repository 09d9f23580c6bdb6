/*
 * Maps ids to owned copies of their texts.
 */
#include "platform/core/string_table.h"

#include <map>
#include <string>

namespace {

std::map<UINT, std::string>& Strings() {
  // Built on first use, so registering works even during static initialisation.
  static std::map<UINT, std::string> strings;
  return strings;
}

}  // namespace

// Null is stored as an empty text, which FindStringResource still finds.
void RegisterStringResource(UINT id, const char* text) { Strings()[id] = text ? text : ""; }

const char* FindStringResource(UINT id) {
  auto it = Strings().find(id);
  return it == Strings().end() ? nullptr : it->second.c_str();
}
