// The tag interpreter's small parsers and the colour table, on any text.
#include "engine/colours.h"
#include "engine/tags.h"
#include "tests/fuzz/fuzz_input.h"

// Splits one input among the parsers and traps if attribute names and values differ in number or a
// tag leaves an alignment above 2; the other calls can fail only by crashing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const CString attributes(input.Part());
  CStringArray names, values;
  ParseAttributes(attributes, names, values);
  if (names.GetSize() != values.GetSize()) __builtin_trap();

  const std::string digits = input.Part();
  ParseHex(CString(digits));
  ParseInt(digits.c_str());
  LookupNamedColour(CString(digits));

  CString tag(input.Part());
  CTextStyle style;
  FontStack stack;
  bool lineBreak = false;
  WORD align = 0;
  CString href;
  HandleTag(tag, style, stack, lineBreak, align, input.Byte() % 3, input.Byte() & 1, href);
  if (align > 2) __builtin_trap();
  // Shares the style and stack with the tag before, so it runs after whatever that tag left there.
  CString closing("/font");
  HandleTag(closing, style, stack, lineBreak, align, 0, false, href);
  return 0;
}
