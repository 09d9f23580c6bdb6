// The plain text of markup, as the copy menu puts it on the clipboard.
#include "engine/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  const char* markup;
  std::string text;
};

const Case kCases[] = {
    {"", ""},
    {"plain words", "plain words"},
    {"<b>bold</b>, <i>italic</i> and <font color=red size=7>big</font>", "bold, italic and big"},
    {"<a href=http://example.com/>the link</a> text", "the link text"},  // targets leave nothing
    {"&lt;b&gt; &QUOT;q&quot; &amp;", "<b> \"q\" &"},
    {"&amp;lt; x;", "< x;"},           // the '&' an "&amp;" leaves starts an entity again
    {"a&nbsp;b&#65;c", "abc"},         // unknown entities vanish
    {"a & b; c", "a  c"},              // everything from a lone '&' to the next ';'
    {"fish & chips", "fish & chips"},  // a '&' with no ';' after it stays
    {"one<br>two<br><br>three", "one\ntwo\n\nthree"},
    {"<p>first<p>second</p>third", "first\nsecond\nthird"},  // no break at the very start
    {"<center>c</center>d", "c\nd"},
    {"typed\r\nbreak", "typed\nbreak"},
    {"lone\nfeed", "lone\nfeed"},  // not a break: it paints as a box
    {"cr\r\r\nlf", "cr\r\nlf"},    // the pair breaks, the carriage return before it stays
    {"abc<def", "abc<def"},        // no '>' after it: text
    {"1 < 2 > 0", "1  0"},
    {"<unknown>x</pre>y", "xy"},
    {"caf\xe9 \x80", "caf\xe9 \x80"},  // single bytes pass unchanged
};

TEST(PlainText, TagsGoEntitiesDecodeBreaksBecomeNewlines) {
  for (const Case& c : kCases) {
    EXPECT_EQ(PlainText(CString(c.markup)).str(), c.text) << "markup: " << c.markup;
  }
}

}  // namespace
