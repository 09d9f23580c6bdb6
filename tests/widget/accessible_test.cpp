// TesselloLabel through ATK, as a screen reader sees it: the plain text and
// its name, characters, lines and words, character boxes and the character
// under a point, the links as hypertext with their ranges and actions, link
// children, focus states and the signals that tell of new markup.
// Screen readers still reach text by boundaries, so those calls are tested.
#define ATK_DISABLE_DEPRECATION_WARNINGS
#include <gtest/gtest.h>
#include <tessello/tessello.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "tests/widget/harness.h"

namespace {

using namespace widget_test;
using Strings = std::vector<std::string>;

// The callbacks given to InGtk hand back strings, so numbers and flags are turned into text too; a
// flag becomes "0" or "1".
std::string Str(int value) { return std::to_string(value); }

// The plain text is "Start one, then two and three.", 30 characters, a number that the change test
// below relies on.
const char kThreeLinks[] =
    "Start <a href=\"http://one.example/\">one</a>, then <a href=\"http://two.example/\">two</a>"
    " and <a href=\"http://three.example/\">three</a>.";

// Text that only looks like markup is treated by its form. In "a & b; c" the part from & to ; is
// taken as an unknown entity and dropped, which leaves two blanks, while "a & b" has no semicolon
// and stays. Likewise "1 < 2 > 0" loses its middle as an unknown tag, but "abc<def" is never
// closed and is kept.
TEST(LabelAccessibleText, IsTheMarkupWithoutTagsWithEntitiesDecodedAndBreaksAsNewlines) {
  struct Case {
    const char* markup;
    const char* plain;
  } cases[] = {
      {"a <b>b</b> <i>c</i> <u>d</u> <font color=red size=5>e</font>", "a b c d e"},
      {"x &amp; y", "x & y"},
      {"&lt;b&gt; &QUOT;q&quot;", "<b> \"q\""},
      // UTF-8, the label's code page, decodes numeric and HTML 4 entities.
      {"&nbsp;&#65;&copy;&bogus;text&;",
       "\xc2\xa0"
       "A\xc2\xa9text"},
      {"a & b; c", "a  c"},
      {"a & b", "a & b"},
      {"one<br>two<br><br>four", "one\ntwo\n\nfour"},
      {"typed\r\nbreak", "typed\nbreak"},
      {"<p>first<p align=center>second</p>third", "first\nsecond\nthird"},
      {"<center>mid</center>after", "mid\nafter"},
      {"<h1>Head</h1><span class=x>line</span>", "Headline"},
      {"1 < 2 > 0", "1  0"},
      {"abc<def", "abc<def"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"", ""},
  };
  const auto child = InGtk([&] {
    GtkWidget* label = tessello_label_new(nullptr);
    // Takes over the floating reference of the new widget, so that the label outlives
    // gtk_widget_destroy and is freed by the g_object_unref at the end.
    g_object_ref_sink(label);
    AtkObject* accessible = gtk_widget_get_accessible(label);
    Strings out;
    for (const Case& c : cases) {
      // The same label takes all the cases in turn, so text left over from an earlier markup would
      // show up as well.
      tessello_label_set_markup(TESSELLO_LABEL(label), c.markup);
      out.push_back(PlainText(label));
      // ATK may return null for a name, and a std::string must not be built from that; "(null)"
      // makes such a case fail with a readable value.
      out.push_back(atk_object_get_name(accessible) ? atk_object_get_name(accessible) : "(null)");
      out.push_back(Str(atk_text_get_character_count(ATK_TEXT(accessible))));
    }
    out.push_back(Str(atk_object_get_role(accessible)));
    gtk_widget_destroy(label);
    g_object_unref(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  Strings expected;
  // Three values for each case, in the order they were pushed above: the text, the name, which
  // must equal it, and the length in characters, not bytes.
  for (const Case& c : cases) {
    expected.insert(expected.end(),
                    {c.plain, c.plain, Str(static_cast<int>(g_utf8_strlen(c.plain, -1)))});
  }
  expected.push_back(Str(ATK_ROLE_LABEL));
  EXPECT_EQ(child.values, expected);
}

// Until a program sets a name, the plain text serves as one. After atk_object_set_name the given
// name is returned instead.
TEST(LabelAccessibleText, AProgramsOwnNameWinsOverThePlainText) {
  const auto child = InGtk([] {
    GtkWidget* label = tessello_label_new("<b>text</b>");
    g_object_ref_sink(label);
    AtkObject* accessible = gtk_widget_get_accessible(label);
    Strings out{atk_object_get_name(accessible)};
    atk_object_set_name(accessible, "Help");
    out.push_back(atk_object_get_name(accessible));
    gtk_widget_destroy(label);
    g_object_unref(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"text", "Help"}));
}

// A range starts at the link's first character and ends one past its last: in "Go first and
// second." the links are 3-8 and 13-19. Bold text inside an anchor does not split it, two
// neighbouring anchors with the same target stay two links, and a line break inside one counts as
// one character. An anchor with an empty href or none is no link, and the target keeps its
// entities undecoded.
TEST(LabelAccessibleLinks, AreTheAnchorsWithTheirTargetsAndCharacterRanges) {
  struct Case {
    const char* markup;
    std::vector<LinkInfo> links;
  } cases[] = {
      {"Go <a href=\"http://a.example/\">first</a> and <a "
       "href=http://b.example/>sec<b>ond</b></a>.",
       {{"http://a.example/", 3, 8}, {"http://b.example/", 13, 19}}},
      {"<a href=x>one</a><a href=y>two</a>", {{"x", 0, 3}, {"y", 3, 6}}},
      {"<a href=x>a</a> <a href=x>b</a>", {{"x", 0, 1}, {"x", 2, 3}}},
      {"x <a href=t>one<br>two</a>", {{"t", 2, 9}}},
      {"<a href=>no link</a> <a>nor this</a>", {}},
      {"<a href=\"caf\xc3\xa9 &amp;\">&lt;&gt;</a>", {{"caf\xc3\xa9 &amp;", 0, 2}}},
  };
  const auto child = InGtk([&] {
    GtkWidget* label = tessello_label_new(nullptr);
    g_object_ref_sink(label);
    AtkHypertext* hypertext = ATK_HYPERTEXT(gtk_widget_get_accessible(label));
    Strings out;
    // Each case yields two strings, the list of links and the list of link indices, which the
    // checks below read back as entries 2i and 2i + 1.
    for (const Case& c : cases) {
      tessello_label_set_markup(TESSELLO_LABEL(label), c.markup);
      std::string seen;
      for (const LinkInfo& link : Links(label))
        seen += link.uri + " " + Str(link.start) + "-" + Str(link.end) + ";";
      out.push_back(seen);
      // The link index of every character, and one past the end.
      std::string indices;
      const int count = atk_text_get_character_count(ATK_TEXT(hypertext));
      for (int i = 0; i <= count; ++i)
        indices += Str(atk_hypertext_get_link_index(hypertext, i)) + ",";
      out.push_back(indices);
    }
    gtk_widget_destroy(label);
    g_object_unref(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Guards the indexing in the loop below.
  ASSERT_EQ(child.values.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    std::string expected, indices;
    for (const LinkInfo& link : c.links)
      expected += link.uri + " " + Str(link.start) + "-" + Str(link.end) + ";";
    EXPECT_EQ(child.values[2 * i], expected) << c.markup;
    // Count the characters from the returned index string.
    const int count = static_cast<int>(std::count(child.values[2 * i + 1].begin(),
                                                  child.values[2 * i + 1].end(), ',')) -
                      1;
    // Includes the offset one past the end, as the loop above did. For "x one\ntwo", with 9
    // characters and a link at 2-9, that makes ten entries: -1 twice, 0 seven times and a last -1.
    for (int offset = 0; offset <= count; ++offset) {
      int index = -1;
      // Rebuilds the index from the expected ranges alone; the end offset itself no longer belongs
      // to the link.
      for (size_t k = 0; k < c.links.size(); ++k)
        if (offset >= c.links[k].start && offset < c.links[k].end) index = static_cast<int>(k);
      indices += Str(index) + ",";
    }
    EXPECT_EQ(child.values[2 * i + 1], indices) << c.markup;
  }
}

// Each link is seen in two ways, as an AtkHyperlink and as a child object of the label, and gives
// one string for each. The first holds the number of anchors, validity, number of actions and the
// action's name. The second holds the role, the name, whether the anchor's object and the child
// are the same, whether the label is its parent, its index and its action.
TEST(LabelAccessibleLinks, HaveOneAnchorAnActivateActionAndALinkChild) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel(kThreeLinks);
    Activations activations;
    RecordActivations(shown.label, &activations);
    AtkObject* accessible = gtk_widget_get_accessible(shown.label);
    AtkHypertext* hypertext = ATK_HYPERTEXT(accessible);
    Strings out{Str(atk_object_get_n_accessible_children(accessible))};
    for (int i = 0; i < atk_hypertext_get_n_links(hypertext); ++i) {
      AtkHyperlink* hyperlink = atk_hypertext_get_link(hypertext, i);
      AtkObject* anchor = atk_hyperlink_get_object(hyperlink, 0);
      // This call returns a reference that must be given back, whereas the anchor above is only
      // borrowed.
      AtkObject* linkChild = atk_object_ref_accessible_child(accessible, i);
      out.push_back(Str(atk_hyperlink_get_n_anchors(hyperlink)) + " " +
                    Str(atk_hyperlink_is_valid(hyperlink)) + " " +
                    Str(atk_action_get_n_actions(ATK_ACTION(hyperlink))) + " " +
                    atk_action_get_name(ATK_ACTION(hyperlink), 0));
      out.push_back(std::string(atk_role_get_name(atk_object_get_role(anchor))) + " " +
                    atk_object_get_name(anchor) + " " + Str(anchor == linkChild) + " " +
                    Str(atk_object_get_parent(anchor) == accessible) + " " +
                    Str(atk_object_get_index_in_parent(anchor)) + " " +
                    atk_action_get_name(ATK_ACTION(anchor), 0));
      g_object_unref(linkChild);
    }
    // Activation happens once the caller has its answer.
    AtkHyperlink* second = atk_hypertext_get_link(hypertext, 1);
    out.push_back(Str(atk_action_do_action(ATK_ACTION(second), 0)));
    // Expected to be 0 although the action has just reported success: the signal must not be
    // emitted from inside the call.
    out.push_back(Str(static_cast<int>(activations.uris.size())));
    Spin(50);
    // The third link is activated through its child object, the second through its hyperlink, so
    // both ways are covered.
    AtkObject* third = atk_hyperlink_get_object(atk_hypertext_get_link(hypertext, 2), 0);
    atk_action_do_action(ATK_ACTION(third), 0);
    Spin(50);
    out.insert(out.end(), activations.uris.begin(), activations.uris.end());
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values,
            (Strings{"3", "1 1 1 activate", "link one 1 1 0 activate", "1 1 1 activate",
                     "link two 1 1 1 activate", "1 1 1 activate", "link three 1 1 2 activate", "1",
                     "0", "http://two.example/", "http://three.example/"}));
}

// The old hyperlink and child are kept across the change to see what a screen reader still holding
// them would find: a link that is no longer valid and a child in the defunct state.
TEST(LabelAccessibleLinks, NewMarkupRetiresTheOldLinksAndTellsOfTheChange) {
  struct Seen {
    Strings events;
  };
  const auto child = InGtk([] {
    GtkWidget* label = tessello_label_new(kThreeLinks);
    g_object_ref_sink(label);
    AtkObject* accessible = gtk_widget_get_accessible(label);
    // The label gives no reference of its own here, so one is added; without it the old link could
    // be gone by the time it is asked.
    AtkHyperlink* old =
        ATK_HYPERLINK(g_object_ref(atk_hypertext_get_link(ATK_HYPERTEXT(accessible), 0)));
    AtkObject* oldChild = atk_object_ref_accessible_child(accessible, 0);
    // Static because the handlers are turned into plain C function pointers by the unary plus,
    // which allows no captures.
    static Seen seen;
    // Connected without a detail, so the handler hears both the deletion and the insertion.
    g_signal_connect(accessible, "text-changed",
                     G_CALLBACK(+[](AtkObject*, gint position, gint length, gpointer) {
                       seen.events.push_back("text " + Str(position) + " " + Str(length));
                     }),
                     nullptr);
    // Hears additions and removals alike and notes just the index; the order of the events tells
    // them apart.
    g_signal_connect(accessible, "children-changed",
                     G_CALLBACK(+[](AtkObject*, guint index, gpointer, gpointer) {
                       seen.events.push_back("child " + Str(static_cast<int>(index)));
                     }),
                     nullptr);
    tessello_label_set_markup(TESSELLO_LABEL(label), "Only <a href=z>one</a>");
    // Copied straight after the call without running the main loop, so the signals have to be
    // emitted within tessello_label_set_markup.
    Strings out = seen.events;
    out.push_back(Str(atk_hyperlink_is_valid(old)));
    AtkStateSet* states = atk_object_ref_state_set(oldChild);
    out.push_back(Str(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT)));
    g_object_unref(states);
    out.push_back(Str(atk_hypertext_get_n_links(ATK_HYPERTEXT(accessible))));
    g_object_unref(old);
    g_object_unref(oldChild);
    gtk_widget_destroy(label);
    g_object_unref(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Removed from the last, the 30 old characters deleted, 8 new inserted, one child added.
  EXPECT_EQ(child.values, (Strings{"child 2", "child 1", "child 0", "text 0 30", "text 0 8",
                                   "child 0", "0", "1", "1"}));
}

// Three digits stand for each link: focused, focusable and selected. All links are focusable
// throughout, while focus and selection move together: "111" for the link that has the focus and
// "010" for the others.
TEST(LabelAccessibleLinks, TheFocusedLinkIsFocusedAndSelected) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel(kThreeLinks);
    AtkObject* accessible = gtk_widget_get_accessible(shown.label);
    const auto states = [&] {
      std::string text;
      for (int i = 0; i < 3; ++i) {
        AtkObject* link = atk_object_ref_accessible_child(accessible, i);
        AtkStateSet* set = atk_object_ref_state_set(link);
        text += Str(atk_state_set_contains_state(set, ATK_STATE_FOCUSED)) +
                Str(atk_state_set_contains_state(set, ATK_STATE_FOCUSABLE)) +
                Str(atk_hyperlink_is_selected_link(
                    atk_hypertext_get_link(ATK_HYPERTEXT(accessible), i))) +
                " ";
        g_object_unref(set);
        g_object_unref(link);
      }
      return text;
    };
    Strings out{states()};
    // Two Tabs land on the second link, which shows that Tab moves through the links inside the
    // label.
    Key(shown.window, GDK_KEY_Tab);
    Key(shown.window, GDK_KEY_Tab);
    out.push_back(states());
    // Escape takes the focus off the link again, so the states return to what they were at the
    // start.
    Key(shown.window, GDK_KEY_Escape);
    out.push_back(states());
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"010 010 010 ", "010 111 010 ", "010 010 010 "}));
}

// Lines as painted: a paragraph wrapped at the label's width and a break.
TEST(LabelAccessibleText, LinesFollowTheWrapAndTheBreaksAndCharactersHaveTheirBoxes) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel(
        "The quick brown fox jumps over the lazy dog and keeps on running.<br>Next <a "
        "href=x>line</a> here.",
        180);
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(shown.label));
    const int count = atk_text_get_character_count(text);
    Strings out;
    // Each line once, with the tops of its painted characters.
    int offset = 0;
    // Goes from line to line by taking the end of one as the offset of the next. Each entry
    // becomes the line's text, a bar and the tops of its characters, such as "fox jumps |18 ".
    while (offset < count) {
      gint start = 0, end = 0;
      gchar* line =
          atk_text_get_text_at_offset(text, offset, ATK_TEXT_BOUNDARY_LINE_START, &start, &end);
      std::string tops;
      // A value that no painted character has as its top, so the first one is always noted.
      int lastTop = -2;
      for (int i = start; i < end; ++i) {
        gint x, y, w, h;
        atk_text_get_character_extents(text, i, &x, &y, &w, &h, ATK_XY_WINDOW);
        // Characters without a width, such as a line break, are not painted and have no top to
        // compare. A top is noted only when it changes, so a line set level gives one number.
        if (w > 0 && y != lastTop) {
          tops += Str(y) + " ";
          lastTop = y;
        }
      }
      out.push_back(std::string(line) + "|" + tops);
      g_free(line);
      // A line that does not get past the offset would keep the loop going forever; leaving it
      // here makes the text comparison below fail instead.
      if (end <= offset) break;
      offset = end;
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  ASSERT_GE(child.values.size(), 4u) << "the paragraph did not wrap";
  // Every line's painted characters share one top, and lines go down.
  int previous = -1;
  std::string joined;
  for (const std::string& entry : child.values) {
    // Searched from the end, since the tops consist of digits and blanks and cannot hold a bar.
    const size_t bar = entry.rfind('|');
    joined += entry.substr(0, bar);
    const std::string tops = entry.substr(bar + 1);
    // Each top is followed by one blank, so one blank means one top. None would mean a line with
    // nothing painted, and two a line whose characters are not level.
    ASSERT_EQ(std::count(tops.begin(), tops.end(), ' '), 1) << entry;
    const int top = std::stoi(tops);
    EXPECT_GT(top, previous) << entry;
    previous = top;
  }
  // The lines put together give the whole text, so no character is lost or repeated at a wrap, and
  // the break's newline belongs to the line that it ends.
  EXPECT_EQ(joined,
            "The quick brown fox jumps over the lazy dog and keeps on running.\nNext line here.");
  EXPECT_EQ(child.values.back().substr(0, child.values.back().rfind('|')), "Next line here.");
}

// Bold, italic and larger text share one line here, so the boxes have to meet where the font
// changes too.
TEST(LabelAccessibleText, BoxesTileEachLineAndThePointInABoxGivesItsCharacter) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel("Plain <b>bold</b> <i>italic</i> <font size=6>big</font> end");
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(shown.label));
    const int count = atk_text_get_character_count(text);
    int gaps = 0, misses = 0, checked = 0;
    int previousRight = -1;
    for (int i = 0; i < count; ++i) {
      gint x, y, w, h;
      atk_text_get_character_extents(text, i, &x, &y, &w, &h, ATK_XY_SCREEN);
      if (w <= 0) continue;
      // Each box must start exactly where the one before it ended; the first has none before it.
      if (previousRight >= 0 && x != previousRight) ++gaps;
      previousRight = x + w;
      ++checked;
      // The middle and the top left corner must both lead back to the character. The corner shows
      // that a box includes its left edge, which is also where the previous box ends.
      if (atk_text_get_offset_at_point(text, x + w / 2, y + h / 2, ATK_XY_SCREEN) != i) ++misses;
      if (atk_text_get_offset_at_point(text, x, y, ATK_XY_SCREEN) != i) ++misses;
    }
    // Characters at offsets: one, a word, and nothing beyond the end.
    gint start = 0, end = 0;
    // Offset 7 is the "o" of "bold", which starts at 6.
    gchar* ch = atk_text_get_text_at_offset(text, 7, ATK_TEXT_BOUNDARY_CHAR, &start, &end);
    // A word runs from its own start to the start of the next one, so the blank after it is
    // included: "bold ".
    gchar* word = atk_text_get_text_at_offset(text, 7, ATK_TEXT_BOUNDARY_WORD_START, &start, &end);
    Strings out{Str(count),
                Str(checked),
                Str(gaps),
                Str(misses),
                ch,
                word,
                Str(static_cast<int>(atk_text_get_character_at_offset(text, 6))),
                Str(atk_text_get_offset_at_point(text, -100, -100, ATK_XY_SCREEN))};
    g_free(ch);
    g_free(word);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Every character is painted: one line, no blanks swallowed.
  const std::string count = Str(static_cast<int>(std::strlen("Plain bold italic big end")));
  EXPECT_EQ(child.values, (Strings{count, count, "0", "0", "o", "bold ", Str('b'), "-1"}));
}

// Offsets count characters (code points), as ATK does, whatever their bytes:
// Chinese (3 bytes each), Cyrillic (2), an emoji (4) and a combining accent.
const char kMixed[] =
    "\xe4\xb8\xad\xe6\x96\x87 \xd0\x96\xd0\xb8 <a href=\"https://\xe4\xbe\x8b.jp/\">"
    "\xf0\x9f\x98\x80 e\xcc\x81</a><br>z";
// The same text with one element for each character, twelve and a terminator: two ideographs at 0
// and 1, two Cyrillic letters at 3 and 4, the emoji at 6, "e" and its accent at 8 and 9, the
// newline at 10 and "z" at 11. The offsets in the next test count along this array.
const char32_t kMixedCharacters[] = U"\u4e2d\u6587 \u0416\u0438 \U0001F600 e\u0301\nz";

TEST(LabelAccessibleText, CountsCutsAndReadsCharactersNotBytes) {
  struct Slice {
    // As in ATK, an end of -1 means the end of the text; one beyond it, such as 40, is cut back to
    // it.
    int start, end;
    const char* text;
  } slices[] = {
      {0, 1, "\xe4\xb8\xad"},
      {1, 4, "\xe6\x96\x87 \xd0\x96"},
      {6, 7, "\xf0\x9f\x98\x80"},
      {8, 10, "e\xcc\x81"},
      {10, 12, "\nz"},
      {9, -1, "\xcc\x81\nz"},
      {11, 40, "z"},
  };
  const auto child = InGtk([&] {
    const Shown shown = ShowLabel(kMixed);
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(shown.label));
    AtkHypertext* hypertext = ATK_HYPERTEXT(text);
    Strings out{Str(atk_text_get_character_count(text))};
    for (const Slice& slice : slices) {
      gchar* cut = atk_text_get_text(text, slice.start, slice.end);
      out.push_back(cut);
      g_free(cut);
    }
    std::string characters, links;
    for (int i = 0; i < atk_text_get_character_count(text); ++i) {
      characters += Str(static_cast<int>(atk_text_get_character_at_offset(text, i))) + ",";
      // Joined without separators: the link covers offsets 6 to 9, so the string is six times -1,
      // four times 0 and two times -1.
      links += Str(atk_hypertext_get_link_index(hypertext, i));
    }
    out.push_back(characters);
    out.push_back(links);
    gint start = 0, end = 0;
    gchar* one = atk_text_get_text_at_offset(text, 6, ATK_TEXT_BOUNDARY_CHAR, &start, &end);
    out.push_back(std::string(one) + " " + Str(start) + "-" + Str(end));
    g_free(one);
    // From the word's start to the next one's, the emoji's: like an
    // ideograph, a pictograph is a word by itself.
    gchar* word = atk_text_get_text_at_offset(text, 4, ATK_TEXT_BOUNDARY_WORD_START, &start, &end);
    out.push_back(std::string(word) + " " + Str(start) + "-" + Str(end));
    g_free(word);
    // Each ideograph is a word of its own; an accent stays in its word.
    for (int offset : {1, 9}) {
      gchar* around =
          atk_text_get_text_at_offset(text, offset, ATK_TEXT_BOUNDARY_WORD_START, &start, &end);
      out.push_back(std::string(around) + " " + Str(start) + "-" + Str(end));
      g_free(around);
    }
    // The line is 0-11 and so takes in the newline at 10; "z" is alone on the second line.
    gchar* line = atk_text_get_text_at_offset(text, 3, ATK_TEXT_BOUNDARY_LINE_START, &start, &end);
    out.push_back(Str(start) + "-" + Str(end));
    g_free(line);
    AtkHyperlink* link = atk_hypertext_get_link(hypertext, 0);
    gchar* uri = atk_hyperlink_get_uri(link, 0);
    // The target keeps its ideograph, the range 6-10 is in characters although the link's text
    // takes 8 bytes, and the child's name is that text.
    out.push_back(std::string(uri) + " " + Str(atk_hyperlink_get_start_index(link)) + "-" +
                  Str(atk_hyperlink_get_end_index(link)) + " " +
                  atk_object_get_name(atk_hyperlink_get_object(link, 0)));
    g_free(uri);
    // The character under the middle of each ideograph's box is that ideograph.
    for (int i = 0; i < 2; ++i) {
      gint x, y, w, h;
      atk_text_get_character_extents(text, i, &x, &y, &w, &h, ATK_XY_WINDOW);
      out.push_back(Str(w > 0) + " " +
                    Str(atk_text_get_offset_at_point(text, x + w / 2, y + h / 2, ATK_XY_WINDOW)));
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  // The array's terminator is not a character of the text.
  Strings expected{Str(static_cast<int>(std::size(kMixedCharacters)) - 1)};
  // From here on the values must be added in the order in which the callback pushed them.
  for (const Slice& slice : slices) expected.push_back(slice.text);
  std::string characters;
  for (size_t i = 0; i + 1 < std::size(kMixedCharacters); ++i)
    characters += Str(static_cast<int>(kMixedCharacters[i])) + ",";
  expected.push_back(characters);
  expected.push_back("-1-1-1-1-1-10000-1-1");
  expected.insert(
      expected.end(),
      {"\xf0\x9f\x98\x80 6-7", "\xd0\x96\xd0\xb8  3-6", "\xe6\x96\x87  1-3", "e\xcc\x81\n 8-11",
       "0-11", "https://\xe4\xbe\x8b.jp/ 6-10 \xf0\x9f\x98\x80 e\xcc\x81", "1 0", "1 1"});
  EXPECT_EQ(child.values, expected);
}

// The old text is reported as 12 characters removed and the new one as 2 inserted. Counted in
// bytes, the two emoji would be 8.
TEST(LabelAccessibleText, TellsOfNewTextInCharacters) {
  const auto child = InGtk([] {
    GtkWidget* label = tessello_label_new(kMixed);
    g_object_ref_sink(label);
    AtkObject* accessible = gtk_widget_get_accessible(label);
    // Static for the handler, which cannot capture; the return below hands back a copy.
    static Strings events;
    g_signal_connect(accessible, "text-changed",
                     G_CALLBACK(+[](AtkObject*, gint position, gint length, gpointer) {
                       events.push_back(Str(position) + " " + Str(length));
                     }),
                     nullptr);
    tessello_label_set_markup(TESSELLO_LABEL(label), "\xf0\x9f\x98\x80\xf0\x9f\x98\x80");
    gtk_widget_destroy(label);
    g_object_unref(label);
    return events;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"0 12", "0 2"}));
}

}  // namespace
