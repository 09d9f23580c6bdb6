// The tag interpreter: gives each markup tag its meaning by changing the
// tokenizer's style, font stack, alignment, link target and line-break
// request, plus the small parsers it reads attributes with. It emits no runs
// and keeps no state. Depends on the platform core and the engine's records
// only, never on drawing, window, GTK or cairo headers.
#pragma once

#include <string_view>
#include <vector>

#include "engine/text_style.h"
#include "platform/core/cstring.h"
#include "platform/core/object.h"

// The styles that font tags left open, innermost last: each closing tag
// brings the last one back. Copies side by side, so a font tag costs no
// allocation of its own once the stack has grown.
using FontStack = std::vector<CTextStyle>;

// Everything a tag may change or read, kept by its reader from one tag to
// the next, so that a tag costs one argument for all of it.
struct TagContext {
  CTextStyle style;
  FontStack fontStack;
  std::string_view href;  // a slice of the tag that set it
  int defaultAlign = 0;
  WORD align = 0;
  bool paragraphStart = true;
  bool lineBreak = false;  // only ever set by a tag; its reader clears it
};

// Interprets one tag, the text strictly between '<' and '>', read in place
// and trimmed. Unknown tags change nothing. Returns whether the tag is one
// that sets the style (which it may leave as it was), so that a reader need
// not compare styles after the others.
bool HandleTag(std::string_view tag, TagContext& context);
// The same on the caller's own values. lineBreak is only ever set here.
bool HandleTag(std::string_view tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak,
               WORD& align, int defaultAlign, bool paragraphStart, std::string_view& href);
// The same with the link target copied into href.
void HandleTag(std::string_view tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak,
               WORD& align, int defaultAlign, bool paragraphStart, CString& href);
// The same for a tag that is trimmed in place first.
void HandleTag(CString& tag, CTextStyle& style, FontStack& fontStack, bool& lineBreak, WORD& align,
               int defaultAlign, bool paragraphStart, CString& href);

// Appends name=value pairs side by side, in tag order; text without '=' gives none.
void ParseAttributes(const CString& text, CStringArray& names, CStringArray& values);

// Hexadecimal digits after trimming white space; any other character counts as
// a zero digit. Wraps modulo 2^32 rather than overflowing on long input.
int ParseHex(const CString& digits);
// The same for digits read in place.
int HexValue(std::string_view digits);

// A strict decimal number with optional blanks and tabs around it; anything
// else gives 0. Saturates at the 32-bit signed limits.
int ParseInt(const char* text);
