// TesselloLabel in a real GTK on a private X server: markup in and out,
// sizes in boxes and at other resolutions, hover, clicks, the keyboard, the
// launcher with the recorder as browser, tooltips and the context menu.
// Every scenario runs in a child process that starts GTK afresh and hands
// back what it saw; the checks are made here.
#include <gtest/gtest.h>
#include <tessello/tessello.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/widget/harness.h"

namespace {

using namespace widget_test;
using Strings = std::vector<std::string>;

// The plain text is "Start one, then two and three." and the links have the indices 0, 1 and 2.
// Tests use characters 1 and 2, inside "Start", as points off any link, and the menu test expects
// the plain text word for word, so a change here has to be carried there.
const char kThreeLinks[] =
    "Start <a href=\"http://one.example/\">one</a>, then <a href=\"http://two.example/\">two</a>"
    " and <a href=\"http://three.example/\">three</a>.";

std::string Str(int value) { return std::to_string(value); }

// A new widget that no container has taken has a floating reference. Sinking it gives this
// function a reference of its own, which keeps the object valid during gtk_widget_destroy until
// the unref at the end lets it go.
void Destroy(GtkWidget* widget) {
  g_object_ref_sink(widget);
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

TEST(LabelMarkup, ComesBackByteForByteInUtf8) {
  // The fourth case holds the entities &#20013; and &nbsp;, which have to come back as they were
  // written and not as the characters they stand for. The last case checks that empty markup comes
  // back as an empty string.
  const char* cases[] = {
      "plain <b>bold</b> &amp; more",
      // One string: the split ends the escape before the digit.
      ("caf\xc3\xa9 \xe2\x80\x93 na\xc3\xafve \xe2\x82\xac"
       "5"),
      // Chinese, Cyrillic, an emoji, e with a combining acute, a snowman.
      "<b>\xe4\xb8\xad\xe6\x96\x87</b> \xd0\x96 \xf0\x9f\x98\x80 e\xcc\x81 and \xe2\x98\x83",
      "<a href=\"https://\xe4\xbe\x8b\xe3\x81\x88.jp/\">\xe4\xbe\x8b</a>&#20013;&nbsp;",
      "",
  };
  const auto child = InGtk([&] {
    Strings out;
    for (const char* markup : cases) {
      GtkWidget* label = tessello_label_new(markup);
      out.push_back(tessello_label_get_markup(TESSELLO_LABEL(label)));
      // Other markup goes in between, so that the property's setter has to do its work: if it did
      // nothing, the getter below would hand back "something else".
      tessello_label_set_markup(TESSELLO_LABEL(label), "something else");
      g_object_set(label, "markup", markup, nullptr);
      gchar* viaProperty = nullptr;
      g_object_get(label, "markup", &viaProperty, nullptr);
      // The string is copied into the list before it is freed, because g_object_get hands the
      // caller a string of its own.
      out.push_back(viaProperty);
      g_free(viaProperty);
      Destroy(label);
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  Strings expected;
  // Two results are expected for each markup: the first read after the constructor, the second
  // through the property.
  for (const char* markup : cases) expected.insert(expected.end(), {markup, markup});
  EXPECT_EQ(child.values, expected);
}

// Invalid UTF-8 is a caller's mistake that GTK's strings never hold: the
// label warns, and keeps and shows each invalid sequence as one U+FFFD.
TEST(LabelMarkup, InvalidUtf8IsWarnedAboutAndKeptAsReplacementCharacters) {
  const auto child = InGtk([] {
    // Static, because the log handler below has to be a plain C function: the + turns the lambda
    // into a function pointer, which is possible only while it captures nothing.
    static Strings warnings;
    g_log_set_handler(
        "Tessello", G_LOG_LEVEL_WARNING,
        +[](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
          warnings.push_back(message);
        },
        nullptr);
    GtkWidget* label = tessello_label_new("ok");
    // Three sequences are broken here: a lone FF byte, a three-byte character cut after two bytes
    // and a four-byte character cut after three. Each becomes one U+FFFD, so the plain text is a,
    // U+FFFD, U+FFFD, z, U+FFFD: the 5 characters that ATK counts. One call gives one warning,
    // however many sequences are broken.
    tessello_label_set_markup(TESSELLO_LABEL(label), "a\xff<b>\xe4\xb8</b>z\xf0\x9f\x98");
    Strings out{Str(static_cast<int>(warnings.size())),
                tessello_label_get_markup(TESSELLO_LABEL(label)), PlainText(label),
                Str(atk_text_get_character_count(ATK_TEXT(gtk_widget_get_accessible(label))))};
    // Valid UTF-8 afterwards must leave the count at 1, which shows that the warning belongs to
    // the bad string and not to non-ASCII text.
    tessello_label_set_markup(TESSELLO_LABEL(label), "\xd0\x96 fine");
    out.push_back(Str(static_cast<int>(warnings.size())));
    Destroy(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  const std::string fffd = "\xef\xbf\xbd";
  EXPECT_EQ(child.values, (Strings{"1", "a" + fffd + "<b>" + fffd + "</b>z" + fffd,
                                   "a" + fffd + fffd + "z" + fffd, "5", "1"}));
}

// The data pointer is the test's own counter, a local variable of the child's function that
// outlives the label it is connected to.
void CountNotify(GObject*, GParamSpec*, gpointer data) { ++*static_cast<int*>(data); }

TEST(LabelMarkup, NotifiesOnlyWhenTheMarkupChanges) {
  const auto child = InGtk([] {
    GtkWidget* label = tessello_label_new("a");
    int notified = 0;
    g_signal_connect(label, "notify::markup", G_CALLBACK(CountNotify), &notified);
    Strings out;
    // The first "a" equals the constructor's markup and leaves the count at 0; repeated values
    // leave it unchanged too. The "?" directly after the snowman would be missed by a label that
    // had stored the snowman as a question mark.
    for (const char* markup : {"a", "b", "b", "\xe2\x98\x83", "?", "?", "\xe2\x98\x83"}) {
      tessello_label_set_markup(TESSELLO_LABEL(label), markup);
      out.push_back(Str(notified));
    }
    Destroy(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // The snowman is held as itself: '?' after it is new markup.
  EXPECT_EQ(child.values, (Strings{"0", "1", "1", "2", "3", "3", "4"}));
}

TEST(LabelProperties, HaveTheirDefaultsAndTakeNewValues) {
  const auto child = InGtk([] {
    // Null stands for no markup: the last value collected below is the empty string, which could
    // not be built from a null pointer.
    GtkWidget* label = tessello_label_new(nullptr);
    Strings out;
    GdkRGBA* colour = nullptr;
    gboolean underline = FALSE;
    g_object_get(label, "hover-color", &colour, "hover-underline", &underline, nullptr);
    out.push_back(gdk_rgba_to_string(colour));
    out.push_back(Str(underline));
    // The colour is a copy that belongs to the caller. It is freed before the second g_object_get
    // writes a new pointer into the same variable.
    gdk_rgba_free(colour);
    GdkRGBA blue;
    gdk_rgba_parse(&blue, "#0000FF");
    g_object_set(label, "hover-color", &blue, "hover-underline", FALSE, nullptr);
    g_object_get(label, "hover-color", &colour, "hover-underline", &underline, nullptr);
    out.push_back(gdk_rgba_to_string(colour));
    out.push_back(Str(underline));
    gdk_rgba_free(colour);
    out.push_back(tessello_label_get_markup(TESSELLO_LABEL(label)));
    Destroy(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"rgb(255,0,0)", "1", "rgb(0,0,255)", "0", ""}));
}

// ---- sizes

struct Heights {
  int minimumWidth, naturalWidth;
  std::vector<int> heights;  // at the widths asked for
};

// Two lines when nothing wraps, the first by far the wider, so the first line decides the natural
// width and is the one that wraps as the label gets narrower.
const char kParagraph[] =
    "<font size=4>The quick brown fox jumps over the lazy dog, and then it runs through the "
    "forest for a long while, far beyond the river and the hills.</font><br>A second line.";

TEST(LabelSize, HeightGrowsAsTheWidthShrinksAndTheNaturalWidthIsTheFirstThatDoesNotWrap) {
  const auto child = InGtk([] {
    GtkWidget* label = tessello_label_new(kParagraph);
    g_object_ref_sink(label);
    gtk_widget_show(label);  // GTK asks nothing of hidden widgets
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_width(label, &minimum, &natural);
    Strings out{Str(minimum), Str(natural)};
    // The order matters to the checks: heights[0] is for a width without practical limit,
    // heights[1] for the natural width, heights[2] for one pixel less, and the last for the
    // minimum width. The widths shrink from left to right, so the heights may not.
    for (int width :
         {100000, natural, natural - 1, natural * 3 / 4, natural / 2, natural / 3, minimum}) {
      int low = 0, high = 0;
      gtk_widget_get_preferred_height_for_width(label, width, &low, &high);
      out.push_back(Str(low));
      out.push_back(Str(high));
    }
    // Asked without a width, and compared below with the height at the minimum width.
    int low = 0, high = 0;
    gtk_widget_get_preferred_height(label, &low, &high);
    out.push_back(Str(low));
    out.push_back(Str(gtk_widget_get_request_mode(label)));
    Destroy(label);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Two widths, seven pairs of heights, one height without a width and the request mode: 2 + 14 +
  // 1 + 1 = 18. The pairs fill the indices 2 to 15, which leaves 16 and 17 for the last two.
  ASSERT_EQ(child.values.size(), 18u);
  const int minimum = std::stoi(child.values[0]);
  const int natural = std::stoi(child.values[1]);
  EXPECT_GT(minimum, 20);
  // This also keeps the list of widths falling to its end: natural / 3 is asked just before the
  // minimum, and the comparison of neighbouring heights makes sense only if the minimum is the
  // smaller of the two.
  EXPECT_LT(minimum, natural / 3);
  std::vector<int> heights;
  for (size_t i = 2; i < 16; i += 2) {
    EXPECT_EQ(child.values[i], child.values[i + 1]) << "minimum and natural height differ";
    heights.push_back(std::stoi(child.values[i]));
  }
  // Unbounded and natural: two lines; one pixel less wraps the first.
  EXPECT_EQ(heights[0], heights[1]);
  EXPECT_GT(heights[2], heights[1]);
  // Equal neighbours are allowed, since a narrower width need not add a line; a height that drops
  // is not.
  for (size_t i = 2; i < heights.size(); ++i) EXPECT_GE(heights[i], heights[i - 1]) << i;
  EXPECT_GT(heights.back(), 3 * heights[0]);
  // Without a width GTK is told the height at the minimum width.
  EXPECT_EQ(std::stoi(child.values[16]), heights.back());
  EXPECT_EQ(child.values[17], Str(GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH));
}

TEST(LabelSize, AVerticalBoxAndAScrolledWindowGiveTheHeightForTheAllocatedWidth) {
  const auto child = InGtk([] {
    Strings out;
    for (bool scrolled : {false, true}) {
      GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
      gtk_window_set_default_size(GTK_WINDOW(window), 250, 400);
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
      GtkWidget* label = tessello_label_new(kParagraph);
      gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
      if (scrolled) {
        GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
        // With no horizontal scrolling the content has to live with the window's width, so the
        // label wraps; the height is free to exceed the window and scroll.
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                       GTK_POLICY_AUTOMATIC);
        gtk_container_add(GTK_CONTAINER(scroller), box);
        gtk_container_add(GTK_CONTAINER(window), scroller);
      } else {
        gtk_container_add(GTK_CONTAINER(window), box);
      }
      gtk_widget_show_all(window);
      // The sizes mean something only once the window is on the screen and the containers have
      // handed out their space, so the test waits for that before it reads them.
      WaitFor([label] { return gtk_widget_get_mapped(label); }, 5000);
      Spin(50);
      const int width = gtk_widget_get_allocated_width(label);
      int wanted = 0, natural = 0;
      // The height is asked again for the width the label really got. A container that had used
      // the height for some other width would show up as a difference between this value and the
      // allocated height.
      gtk_widget_get_preferred_height_for_width(label, width, &wanted, &natural);
      out.push_back(Str(width));
      out.push_back(Str(gtk_widget_get_allocated_height(label)));
      out.push_back(Str(wanted));
      // Wrapped text, and every character painted inside the label.
      const std::string text = PlainText(label);
      int x = 0, y = 0, inside = 0;
      // The index counts characters and not bytes, hence g_utf8_strlen. A character counts when it
      // has a box and its centre lies within the label's allocated width and height.
      for (int i = 0; i < static_cast<int>(g_utf8_strlen(text.c_str(), -1)); ++i) {
        if (CharacterCentre(label, i, &x, &y) && x >= 0 && x < width &&
            y < gtk_widget_get_allocated_height(label))
          ++inside;
      }
      out.push_back(Str(inside));
      gtk_widget_destroy(window);
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Four values for each arrangement: width, allocated height, wanted height and characters
  // inside. The plain box starts at index 0 and the scrolled window at 4.
  ASSERT_EQ(child.values.size(), 8u);
  for (size_t base : {size_t{0}, size_t{4}}) {
    const int width = std::stoi(child.values[base]);
    // The window is 250 wide; the lower bound leaves room for what a scroll bar may take.
    EXPECT_GT(width, 200);
    EXPECT_LE(width, 250);
    EXPECT_EQ(child.values[base + 1], child.values[base + 2]) << "allocated height";
    EXPECT_GT(std::stoi(child.values[base + 1]), 60);  // several lines
    // The blanks a wrap swallows have no box; everything else does.
    EXPECT_GT(std::stoi(child.values[base + 3]), 120);
  }
}

// The screen's resolution: GDK_SCALE multiplies device pixels only, while
// GDK_DPI_SCALE makes points larger in logical pixels too.
TEST(LabelSize, FollowsTheScreenResolutionButNotTheWindowScale) {
  struct Case {
    Env env;
    std::vector<int> sizes;  // scale, dpi, natural width, height at it, minimum width
  } cases[] = {{{}, {}}, {{{"GDK_SCALE", "2"}}, {}}, {{{"GDK_DPI_SCALE", "1.5"}}, {}}};
  for (Case& c : cases) {
    // GDK reads these variables when it opens the display, so each environment needs a child of
    // its own; changing them in a running GTK would have no effect.
    const auto child = InGtk(
        [] {
          const Shown shown = ShowLabel("<font size=5>Big</font> text <i>and</i> <b>more</b>");
          int minimum = 0, natural = 0, height = 0, ignored = 0;
          gtk_widget_get_preferred_width(shown.label, &minimum, &natural);
          gtk_widget_get_preferred_height_for_width(shown.label, natural, &height, &ignored);
          return Strings{Str(gtk_widget_get_scale_factor(shown.label)),
                         Str(static_cast<int>(gdk_screen_get_resolution(gdk_screen_get_default()))),
                         Str(natural), Str(height), Str(minimum)};
        },
        c.env);
    ASSERT_CHILD_OK(child);
    // The loop fills in the sizes of its own case, and the checks after it compare the three cases
    // by position: 0 is the plain environment, 1 the window scale and 2 the larger resolution.
    for (const std::string& v : child.values) c.sizes.push_back(std::stoi(v));
    ASSERT_EQ(c.sizes.size(), 5u);
  }
  const auto& plain = cases[0].sizes;
  const auto& scaled = cases[1].sizes;
  const auto& larger = cases[2].sizes;
  EXPECT_EQ(plain[0], 1);
  EXPECT_EQ(scaled[0], 2);
  // 96 dots per inch is the resolution without a factor, and 96 * 1.5 = 144 is what GDK_DPI_SCALE
  // makes of it.
  EXPECT_EQ(plain[1], 96);
  EXPECT_EQ(larger[1], 144);
  // Logical sizes stay with GDK_SCALE=2: GTK scales the context instead.
  EXPECT_EQ(scaled[2], plain[2]);
  EXPECT_EQ(scaled[3], plain[3]);
  // The text (less the margins) grows by 1.5 with hinted whole-pixel advances.
  const auto factor = [](int a, int b, int margins) {
    // The margins do not grow with the resolution, so they are taken off both sizes before
    // dividing. With margins of 11, widths of 161 and 111 give 150 / 100 = 1.5, where the raw
    // widths would give 1.45.
    return static_cast<double>(a - margins) / (b - margins);
  };
  EXPECT_NEAR(factor(larger[2], plain[2], 11), 1.5, 0.06) << larger[2] << " vs " << plain[2];
  EXPECT_NEAR(factor(larger[3], plain[3], 10), 1.5, 0.06) << larger[3] << " vs " << plain[3];
  // The minimum width is a shorter length than the natural one, so a pixel of rounding moves the
  // factor further; hence the wider tolerance.
  EXPECT_NEAR(factor(larger[4], plain[4], 11), 1.5, 0.1) << larger[4] << " vs " << plain[4];
  std::printf("measured factors: natural width %.3f, height %.3f (GDK_DPI_SCALE=1.5)\n",
              factor(larger[2], plain[2], 11), factor(larger[3], plain[3], 10));
}

// A new Xft.dpi (which GTK hands to the screen) lays the label out anew.
TEST(LabelSize, ANewScreenResolutionResizesTheLabel) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel("<font size=5>Big</font> text <i>and</i> <b>more</b>");
    // The width of the painted text: from its first to its last dark column.
    const auto inkWidth = [&] {
      const Image image = Paint(shown.label);
      // Both start outside the image on the wrong side, so the first dark column replaces them. In
      // an image without ink the result is -1 - width + 1 = -width, which cannot pass the check of
      // the factor.
      int left = image.width, right = -1;
      for (int x = 0; x < image.width; ++x) {
        // Counts the dark pixels in a strip one column wide and as high as the image; a strip with
        // none is background.
        if (image.Count(x, 0, x + 1, image.height, IsDark) == 0) continue;
        left = std::min(left, x);
        right = x;
      }
      return right - left + 1;
    };
    int minimum = 0, before = 0, after = 0;
    gtk_widget_get_preferred_width(shown.label, &minimum, &before);
    const int inkBefore = inkWidth();
    // 144 is 1.5 times the 96 that the test before this one finds by default. It is set on the
    // screen while the label is already shown, so the label has to notice the change by itself.
    gdk_screen_set_resolution(gdk_screen_get_default(), 144.0);
    Spin(50);
    gtk_widget_get_preferred_width(shown.label, &minimum, &after);
    // Each old value is followed by its new one, at indices 0 and 1 for the natural width and 2
    // and 3 for the ink. The second call of inkWidth paints the label again, now at the new
    // resolution.
    return Strings{Str(before), Str(after), Str(inkBefore), Str(inkWidth())};
  });
  ASSERT_CHILD_OK(child);
  ASSERT_EQ(child.values.size(), 4u);
  // Divides the value at i + 1 by the one at i, less the margins. The ink is measured from letter
  // to letter and has no margins, so it passes 0.
  const auto factor = [&](size_t i, int margins) {
    return static_cast<double>(std::stoi(child.values[i + 1]) - margins) /
           (std::stoi(child.values[i]) - margins);
  };
  EXPECT_NEAR(factor(0, 11), 1.5, 0.06) << "natural width";
  EXPECT_NEAR(factor(2, 0), 1.5, 0.08) << "painted text";
}

// ---- pointer

TEST(LabelPointer, HoverPaintsTheLinkInTheHoverColourAndShowsThePointerCursor) {
  struct Case {
    const char* colour;  // of the hover, or null for the default
    gboolean underline;
    guint32 expected;  // the colour of the hovered link's pixels
  } cases[] = {
      {nullptr, TRUE, 0xFF0000}, {"#0000FF", TRUE, 0x0000FF}, {"#00A000", FALSE, 0x00A000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour ? c.colour : "default");
    const auto child = InGtk([&] {
      const Shown shown = ShowLabel(kThreeLinks);
      if (c.colour) {
        GdkRGBA colour;
        gdk_rgba_parse(&colour, c.colour);
        g_object_set(shown.label, "hover-color", &colour, nullptr);
      }
      g_object_set(shown.label, "hover-underline", c.underline, nullptr);
      // Of the colour's hue: its strong channels well above its weak ones.
      const auto matches = [&](guint32 rgb) {
        // A channel of at least 0x80 in the expected colour counts as strong, the others as weak.
        // For 00A000 a blended edge pixel of (100, 200, 100) has strong 200 and weak 100 and
        // matches, since 200 >= 160. Black, grey and white have equal channels and fail, so
        // ordinary text and background are not counted.
        int strong = 255, weak = 0;
        for (int shift : {16, 8, 0}) {
          const int value = static_cast<int>((rgb >> shift) & 0xFF);
          if (((c.expected >> shift) & 0xFF) >= 0x80) {
            strong = std::min(strong, value);
          } else {
            weak = std::max(weak, value);
          }
        }
        return strong >= weak + 60;
      };
      const std::vector<LinkInfo> links = Links(shown.label);
      // The box of link two's three letters.
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      CharacterCentre(shown.label, links[1].start, &x0, &y0);
      // The end of a link lies one past its last character, so the last letter is at end - 1. The
      // rectangle is then widened from the centres of the outer letters to take in the letters
      // themselves.
      CharacterCentre(shown.label, links[1].end - 1, &x1, &y1);
      const int top = y0 - 12, bottom = y0 + 12, left = x0 - 8, right = x1 + 8;
      // The fullest row of matching pixels: an underline spans the link.
      const auto measure = [&](Strings& out) {
        const Image image = Paint(shown.label);
        int fullest = 0;
        for (int y = top; y < bottom; ++y)
          fullest = std::max(fullest, image.Count(left, y, right, y + 1, matches));
        out.push_back(Str(image.Count(left, top, right, bottom, matches)));
        out.push_back(Str(fullest));
        GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(shown.label));
        GdkCursor* pointer = gdk_cursor_new_from_name(gdk_display_get_default(), "pointer");
        // The cursors are compared as objects and not by their shape, which relies on GDK handing
        // out the same object for the same name on one display.
        out.push_back(cursor == nullptr ? "no cursor" : cursor == pointer ? "pointer" : "other");
        // The cursor made for the comparison is owned here and has to be released; the one read
        // from the window is only borrowed.
        if (pointer) g_object_unref(pointer);
      };
      // Four measurements follow, with three values each: before any motion, on the link, on plain
      // text, and after the pointer has left the label.
      Strings out;
      measure(out);
      Motion(shown.label, x0, y0);
      measure(out);
      int px = 0, py = 0;
      CharacterCentre(shown.label, 1, &px, &py);  // "Start" is no link
      Motion(shown.label, px, py);
      measure(out);
      // The pointer goes back onto the link before it leaves. Otherwise the move to plain text
      // would already have ended the hover, and the last measurement would say nothing about
      // leaving.
      Motion(shown.label, x1, y1);
      Leave(shown.label);
      measure(out);
      out.push_back(Str(right - left));
      return out;
    });
    ASSERT_CHILD_OK(child);
    // Four measurements of three values and the width of the measured rectangle make 13. A
    // measurement holds the matching pixels, the fullest row and the cursor, so the hovered one is
    // at 3, 4 and 5.
    ASSERT_EQ(child.values.size(), 13u);
    const int span = std::stoi(child.values[12]);
    // These are the steps without hover, 0, 2 and 3; step 1, which starts at index 3, is checked
    // on its own below.
    for (size_t off : {size_t{0}, size_t{6}, size_t{9}}) {
      EXPECT_EQ(child.values[off], "0") << "coloured pixels without hover, step " << off / 3;
      EXPECT_EQ(child.values[off + 2], "no cursor") << "step " << off / 3;
    }
    EXPECT_GT(std::stoi(child.values[3]), 25) << "hovered link pixels";
    EXPECT_EQ(child.values[5], "pointer");
    const int fullest = std::stoi(child.values[4]);
    if (c.underline) {
      // The measured rectangle reaches 8 pixels past the centre of the outer letter on either
      // side, 16 in all, so an underline can be somewhat shorter than the rectangle. Rows that
      // cross letters alone have gaps and stay below half of it.
      EXPECT_GT(fullest, span - 20) << "no underline across the hovered link";
    } else {
      EXPECT_LT(fullest, span / 2) << "an underline although hover-underline is off";
    }
  }
}

TEST(LabelPointer, AClickOnALinkEmitsActivateLinkAndOthersDoNot) {
  struct Case {
    const char* what;
    int pressLink, releaseLink;  // -1: on the plain text
    guint button;
    Strings expected;
  } cases[] = {
      {"click on the second link", 1, 1, 1, {"http://two.example/"}},
      {"click on the first link", 0, 0, 1, {"http://one.example/"}},
      {"click on plain text", -1, -1, 1, {}},
      {"press on one link, release on another", 0, 2, 1, {}},
      {"press on text, release on a link", -1, 2, 1, {}},
      {"middle button", 1, 1, 2, {}},
  };
  // One label serves all the cases in turn, so the test also covers what an unfinished click
  // leaves behind: a press on one link that was released on another must not spoil the case after
  // it.
  const auto child = InGtk([&] {
    const Shown shown = ShowLabel(kThreeLinks);
    Activations activations;
    RecordActivations(shown.label, &activations);
    Strings out;
    for (const Case& c : cases) {
      // Emptied for each case, so that the activation of an earlier click cannot be taken for one
      // of this case.
      activations.uris.clear();
      int px = 0, py = 0, rx = 0, ry = 0;
      if (c.pressLink >= 0) {
        LinkPoint(shown.label, c.pressLink, &px, &py);
      } else {
        CharacterCentre(shown.label, 2, &px, &py);
      }
      if (c.releaseLink >= 0) {
        LinkPoint(shown.label, c.releaseLink, &rx, &ry);
      } else {
        CharacterCentre(shown.label, 2, &rx, &ry);
      }
      // Press and release are sent separately because they may fall on different places. For an
      // activation both have to be on the same link, with button 1.
      Press(shown.label, px, py, c.button);
      Release(shown.label, rx, ry, c.button);
      std::string seen;
      // The addresses are joined into one string for each case, which keeps the results in step
      // with the cases: no activation gives an empty string, and a link activated twice would give
      // its address twice and fail.
      for (const std::string& uri : activations.uris) seen += uri + ";";
      out.push_back(seen);
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  ASSERT_EQ(child.values.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string expected;
    for (const std::string& uri : cases[i].expected) expected += uri + ";";
    EXPECT_EQ(child.values[i], expected) << cases[i].what;
  }
}

// ---- the launcher

// A handler that answers TRUE has handled the link; FALSE lets the label
// open it with the desktop's browser, here the recorder.
TEST(LabelLauncher, TheDefaultHandlerOpensTheLinkUnlessAHandlerReturnsTrue) {
  for (const gboolean handled : {gboolean{TRUE}, gboolean{FALSE}}) {
    SCOPED_TRACE(handled ? "handled" : "not handled");
    // Made anew for each answer, so that a browser started in one round leaves no record for the
    // other.
    const sandbox::Desktop desktop;
    InstallRecorderBrowser(desktop);
    const auto child = InGtk(
        [&] {
          const Shown shown = ShowLabel(kThreeLinks);
          Activations activations;
          // The value the recording handler returns to the label. In both rounds the handler is
          // called and notes the link; the rounds differ only in what happens after it.
          activations.answer = handled;
          RecordActivations(shown.label, &activations);
          int x = 0, y = 0;
          LinkPoint(shown.label, 2, &x, &y);
          Click(shown.label, x, y);
          Spin(100);
          return activations.uris;
        },
        {}, &desktop);
    ASSERT_CHILD_OK(child);
    EXPECT_EQ(child.values, (Strings{"http://three.example/"}));
    if (handled) {
      // On purpose: the time a started browser would have had to write.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      // Asks for no records at all, so the pause before it is what gives the check its meaning:
      // without it a browser that was slow to start would be missed.
      EXPECT_TRUE(desktop.WaitForRecords(0).empty()) << "the browser was started";
    } else {
      // Each record is the list of arguments of one start of the browser: one start, with the
      // link's address as its single argument.
      EXPECT_EQ(desktop.WaitForRecords(1),
                (std::vector<std::vector<std::string>>{{"http://three.example/"}}));
    }
  }
}

// Chinese, Cyrillic and an emoji, a target in Japanese and one with a byte
// that is not UTF-8.
const char kUtf8Links[] =
    "\xe4\xb8\xad\xe6\x96\x87 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c <a "
    "href=\"https://\xe4\xbe\x8b\xe3\x81\x88.jp/\">\xe4\xbe\x8b\xe3\x81\x88</a> \xd0\xb8 <a "
    "href=\"http://bad.example/\xff\">\xf0\x9f\x98\x80</a>";
// The target of the first link in kUtf8Links, byte for byte; the two have to be changed together.
const char kUtf8Target[] = "https://\xe4\xbe\x8b\xe3\x81\x88.jp/";
// The target of the second link as the handler and the browser get it: the single byte FF has
// become the three characters %FF.
const char kEscapedTarget[] = "http://bad.example/%FF";

// A UTF-8 target reaches the handler and the browser byte for byte; a byte
// that is no UTF-8 reaches both percent-escaped.
TEST(LabelLauncher, OpensUtf8TargetsAsWrittenAndInvalidBytesEscaped) {
  const sandbox::Desktop desktop;
  InstallRecorderBrowser(desktop);
  const auto child = InGtk(
      [&] {
        const Shown shown = ShowLabel(kUtf8Links);
        Activations activations;
        activations.answer = FALSE;
        RecordActivations(shown.label, &activations);
        // The handler's list keeps the order of the clicks, so it is compared as it stands, while
        // the records of the browser are sorted first.
        for (int link : {0, 1}) {
          int x = 0, y = 0;
          LinkPoint(shown.label, link, &x, &y);
          Click(shown.label, x, y);
          Spin(100);
        }
        return activations.uris;
      },
      {}, &desktop);
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{kUtf8Target, kEscapedTarget}));
  std::vector<std::vector<std::string>> records = desktop.WaitForRecords(2);
  std::sort(records.begin(), records.end());  // the two launches may finish in either order
  // The escaped target comes first after sorting, because "http:" and "https" differ at the fifth
  // character and the colon sorts before the letter s.
  EXPECT_EQ(records, (std::vector<std::vector<std::string>>{{kEscapedTarget}, {kUtf8Target}}));
}

TEST(LabelLauncher, TabTabEnterOpensTheSecondLinkInTheBrowser) {
  const sandbox::Desktop desktop;
  InstallRecorderBrowser(desktop);
  const auto child = InGtk(
      [] {
        const Shown shown = ShowLabel(kThreeLinks);
        // The keys are sent to the window, which passes them to whatever has the focus. The first
        // Tab brings it to link one and the second to link two; Enter then opens the focused link.
        Key(shown.window, GDK_KEY_Tab);
        Key(shown.window, GDK_KEY_Tab);
        Key(shown.window, GDK_KEY_Return);
        Spin(100);
        // The child has nothing to report, since the evidence is the record that the browser
        // leaves on the desktop.
        return Strings{};
      },
      {}, &desktop);
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(desktop.WaitForRecords(1),
            (std::vector<std::vector<std::string>>{{"http://two.example/"}}));
}

TEST(LabelLauncher, AFailureShowsTheLaunchersMessageInADialog) {
  const sandbox::Desktop desktop;  // no browser, no program for web pages
  const auto child = InGtk(
      [] {
        const Shown shown = ShowLabel("Go <a href=\"nowhere-to-be-found\">there</a>.");
        int x = 0, y = 0;
        LinkPoint(shown.label, 0, &x, &y);
        Click(shown.label, x, y);
        Strings out;
        // The dialog may take a while to appear, so the windows are searched again until one is
        // found or 3 seconds have passed. After that the list is empty and the comparison fails
        // without hanging.
        WaitFor(
            [&] {
              out.clear();
              GList* windows = gtk_window_list_toplevels();
              for (GList* w = windows; w; w = w->next) {
                // Every visible message dialog adds two strings, its text and its place, so a
                // second dialog would make the list too long and fail the test.
                if (!GTK_IS_MESSAGE_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data)))
                  continue;
                gchar* text = nullptr;
                g_object_get(w->data, "text", &text, nullptr);
                out.push_back(text ? text : "");
                g_free(text);
                out.push_back(gtk_window_get_transient_for(GTK_WINDOW(w->data)) ==
                                      GTK_WINDOW(shown.window)
                                  ? "over the label's window"
                                  : "elsewhere");
              }
              // The list belongs to the caller, but the windows in it do not, so only the list is
              // freed.
              g_list_free(windows);
              return !out.empty();
            },
            3000);
        return out;
      },
      {}, &desktop);
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"Unable to open hyperlink:\nThe specified file was not found.",
                                   "over the label's window"}));
}

// ---- keyboard

std::string FocusName(const Shown& shown) {
  // Asks the window which of its widgets holds the focus, a question that has an answer even while
  // the window itself is not the active one.
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(shown.window));
  if (focus == shown.label) return "label";
  if (focus == shown.before) return "before";
  if (focus == shown.after) return "after";
  return focus ? "other" : "none";
}

// After each key: which widget has the focus, and what Enter would open there.
TEST(LabelKeyboard, TabAndShiftTabWalkTheLinksAndLeaveAtEitherEnd) {
  // The walk goes forward through the three links and out to the widget behind, then backward,
  // where it enters at the last link, and out to the widget before. In the last part Escape drops
  // the link but leaves the focus on the label, and the Tab after it starts again at the first
  // link.
  struct Step {
    guint key;
    guint modifiers;
    const char* focus;
    // Null and "" differ: with null, Enter is not pressed at all, because the focus is on a
    // neighbour; with "" it is pressed and must open nothing.
    const char* enter;  // the link Enter opens, or "" when Enter opens none
  } steps[] = {
      {GDK_KEY_Tab, 0, "label", "http://one.example/"},
      {GDK_KEY_Tab, 0, "label", "http://two.example/"},
      {GDK_KEY_Tab, 0, "label", "http://three.example/"},
      {GDK_KEY_Tab, 0, "after", nullptr},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "label", "http://three.example/"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "label", "http://two.example/"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "label", "http://one.example/"},
      {GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK, "before", nullptr},
      {GDK_KEY_Tab, 0, "label", "http://one.example/"},
      {GDK_KEY_Escape, 0, "label", ""},
      {GDK_KEY_Tab, 0, "label", "http://one.example/"},
  };
  const auto child = InGtk([&] {
    const Shown shown = ShowLabel(kThreeLinks, 400, true);
    Activations activations;
    RecordActivations(shown.label, &activations);
    FocusWindow(shown.window);
    // The walk starts on the widget in front of the label, so that the first Tab has to enter the
    // label from outside.
    gtk_widget_grab_focus(shown.before);
    Strings out;
    for (const Step& step : steps) {
      Key(shown.window, step.key, step.modifiers);
      out.push_back(FocusName(shown));
      if (!step.enter) continue;
      activations.uris.clear();
      // Enter is pressed in the middle of the walk, so it also has to leave the focus where it is;
      // if it moved the focus, the following steps would no longer match.
      Key(shown.window, GDK_KEY_Return);
      out.push_back(activations.uris.empty() ? "" : activations.uris.back());
    }
    // Space opens the focused link as Enter does.
    activations.uris.clear();
    Key(shown.window, GDK_KEY_space);
    out.push_back(activations.uris.empty() ? "" : activations.uris.back());
    return out;
  });
  ASSERT_CHILD_OK(child);
  Strings expected;
  for (const Step& step : steps) {
    expected.push_back(step.focus);
    // Follows the same rule as the child's loop, which adds no second value for null, so that both
    // lists stay in step.
    if (step.enter) expected.push_back(step.enter);
  }
  expected.push_back("http://one.example/");
  EXPECT_EQ(child.values, expected);
}

TEST(LabelKeyboard, OnlyALabelWithLinksTakesTheFocus) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel("No links <b>here</b>.", 400, true);
    FocusWindow(shown.window);
    gtk_widget_grab_focus(shown.before);
    Strings out{Str(gtk_widget_get_can_focus(shown.label))};
    // With no link to stop at, Tab from the widget before has to pass over the label and reach the
    // one after it.
    Key(shown.window, GDK_KEY_Tab);
    out.push_back(FocusName(shown));
    // The same label gets a link while it is shown, so its readiness to take the focus has to
    // follow the markup and cannot be settled once at creation.
    tessello_label_set_markup(TESSELLO_LABEL(shown.label), "<a href=x>now</a>");
    out.push_back(Str(gtk_widget_get_can_focus(shown.label)));
    gtk_widget_grab_focus(shown.before);
    Key(shown.window, GDK_KEY_Tab);
    out.push_back(FocusName(shown));
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (Strings{"0", "after", "1", "label"}));
}

// The focus frame is drawn by the theme around every piece of the focused
// link: a link wrapped onto two lines is framed on both.
TEST(LabelKeyboard, TheFocusFrameSurroundsEveryPieceOfTheFocusedLinkOnly) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel(
        "Read <a href=\"http://long.example/\">this rather long link text that wraps</a>."
        "<br><br>Or <a href=\"http://short.example/\">short</a>.",
        160);
    // At a width of 160 the first link wraps, so its first and last characters lie on different
    // lines; the blank line between the paragraphs keeps the short link apart from it.
    const std::vector<LinkInfo> links = Links(shown.label);
    int fx = 0, fy = 0, lx = 0, ly = 0, sx = 0, sy = 0;
    CharacterCentre(shown.label, links[0].start, &fx, &fy);
    CharacterCentre(shown.label, links[0].end - 1, &lx, &ly);
    CharacterCentre(shown.label, links[1].start, &sx, &sy);
    // The pictures before and after Tab differ by what the focus adds, so counting changed pixels
    // finds the frame without knowing how the theme draws it.
    const Image plain = Paint(shown.label);
    Key(shown.window, GDK_KEY_Tab);
    const Image framed = Paint(shown.label);
    // Pixels that changed within a band of rows around a character.
    const auto changedNear = [&](int y) {
      int changed = 0;
      // The band is cut to the rows of the image, since a line near the top or bottom has fewer
      // than 14 rows on that side.
      for (int row = std::max(0, y - 14); row < std::min(plain.height, y + 14); ++row)
        for (int x = 0; x < plain.width; ++x) changed += plain.At(x, row) != framed.At(x, row);
      return changed;
    };
    // A band reaches 14 rows up and down, so two bands stay apart only if their centres are more
    // than 28 rows apart. If they are closer, the frame of the long link could be counted for the
    // short one; -1 is reported then and fails the comparison with "0".
    return Strings{Str(ly - fy), Str(changedNear(fy)), Str(changedNear(ly)),
                   Str(sy - ly > 28 ? changedNear(sy) : -1)};
  });
  ASSERT_CHILD_OK(child);
  ASSERT_EQ(child.values.size(), 4u);
  EXPECT_GT(std::stoi(child.values[0]), 10) << "the long link did not wrap";
  EXPECT_GT(std::stoi(child.values[1]), 20) << "no frame around the first piece";
  EXPECT_GT(std::stoi(child.values[2]), 20) << "no frame around the last piece";
  EXPECT_EQ(child.values[3], "0") << "the unfocused link is framed";
}

// ---- tooltips

std::string VisibleTooltip() {
  std::string text;
  // A tooltip is a toplevel window of its own, recognised by its type hint. Hidden ones are
  // skipped, since a tooltip window can be kept after use; with none visible the result is an
  // empty string.
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (!gtk_widget_get_visible(window) ||
        gtk_window_get_type_hint(GTK_WINDOW(window)) != GDK_WINDOW_TYPE_HINT_TOOLTIP)
      continue;
    // The text sits in a label somewhere inside nested containers, so the window's tree is walked
    // with a list of widgets still to be visited. Hidden labels do not count.
    std::vector<GtkWidget*> pending{window};
    while (!pending.empty()) {
      GtkWidget* widget = pending.back();
      pending.pop_back();
      if (GTK_IS_LABEL(widget) && gtk_widget_get_visible(widget))
        text += gtk_label_get_text(GTK_LABEL(widget));
      if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c; c = c->next) pending.push_back(GTK_WIDGET(c->data));
        g_list_free(children);
      }
    }
  }
  g_list_free(windows);
  return text;
}

TEST(LabelTooltip, RestingOnALinkForHalfASecondShowsItsTarget) {
  struct Case {
    int link;  // -1: the plain text
    const char* expected;
  } cases[] = {{1, "http://two.example/"}, {-1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const auto child = InGtk([&] {
      const Shown shown = ShowLabel(kThreeLinks);
      int x = 0, y = 0;
      if (c.link >= 0) {
        LinkPoint(shown.label, c.link, &x, &y);
      } else {
        CharacterCentre(shown.label, 2, &x, &y);
      }
      gint rootX = 0, rootY = 0;
      // The point is relative to the label's GDK window, while warping the pointer needs
      // coordinates of the whole screen.
      gdk_window_get_root_coords(gtk_widget_get_window(shown.label), x, y, &rootX, &rootY);
      // The real pointer moves there, as a user's would.
      GdkDevice* pointer =
          gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
      gdk_device_warp(pointer, gdk_screen_get_default(), rootX, rootY);
      // The clock starts after the pointer has been moved, so the time measured can be a little
      // shorter than the real rest on the link. This is why the check asks for 400 ms and not for
      // the full half second.
      const gint64 start = g_get_monotonic_time();
      // A busy machine may show it late; never before the delay.
      const bool shown_ =
          WaitFor([] { return !VisibleTooltip().empty(); }, c.link >= 0 ? 4000 : 1500);
      // The monotonic clock counts microseconds; the division gives milliseconds. Where no tooltip
      // is expected the wait is 1500 ms, three times the delay, so one that wrongly came would be
      // seen.
      const gint64 waited = (g_get_monotonic_time() - start) / 1000;
      return Strings{VisibleTooltip(), shown_ ? Str(static_cast<int>(waited)) : "never"};
    });
    ASSERT_CHILD_OK(child);
    ASSERT_EQ(child.values.size(), 2u);
    EXPECT_EQ(child.values[0], c.expected);
    if (c.link >= 0) {
      // Checked first, because "never" is no number and the conversion on the next line would
      // throw on it.
      ASSERT_NE(child.values[1], "never");
      EXPECT_GE(std::stoi(child.values[1]), 400) << "the tooltip came before the hover delay";
    } else {
      EXPECT_EQ(child.values[1], "never");
    }
  }
}

// ---- context menu

// The label's menu and its one item's text, without the mnemonic mark.
std::string MenuItem(GtkWidget* label, GtkWidget** item) {
  *item = nullptr;
  // This list belongs to GTK and is not freed, unlike the list of the menu's children further
  // down.
  GList* menus = gtk_menu_get_for_attach_widget(label);
  // These answers do not start with "Copy", so a caller that polls goes on waiting, and if the
  // time runs out the failed comparison tells how far the menu got.
  if (!menus) return "no menu";
  GtkWidget* menu = GTK_WIDGET(menus->data);
  if (!gtk_widget_get_visible(menu)) return "menu not shown";
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  std::string text;
  for (GList* i = items; i; i = i->next) {
    std::string name = gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    // Names are joined with a bar, so an unexpected second item would change the text and fail the
    // comparison, though the item handed back is simply the last.
    text += (text.empty() ? "" : "|") + name;
    *item = GTK_WIDGET(i->data);
  }
  g_list_free(items);
  return text;
}

TEST(LabelMenu, CopiesTheLinkTargetOrThePlainTextToTheClipboard) {
  struct Case {
    const char* what;
    int link;   // where the right button is pressed; -1 the plain text
    guint key;  // or the key that opens it on the focused (second) link
    guint modifiers;
    const char* item;
    const char* copied;
    const char* markup = kThreeLinks;
  } cases[] = {
      {"right button on a link", 2, 0, 0, "Copy Link Address", "http://three.example/"},
      {"right button on text", -1, 0, 0, "Copy Text", "Start one, then two and three."},
      {"Shift+F10 on the focused link", -1, GDK_KEY_F10, GDK_SHIFT_MASK, "Copy Link Address",
       "http://two.example/"},
      {"the menu key on the focused link", -1, GDK_KEY_Menu, 0, "Copy Link Address",
       "http://two.example/"},
      {"right button on a UTF-8 link", 0, 0, 0, "Copy Link Address", kUtf8Target, kUtf8Links},
      {"right button on a link with an invalid byte", 1, 0, 0, "Copy Link Address", kEscapedTarget,
       kUtf8Links},
      {"right button on UTF-8 text", -1, 0, 0, "Copy Text",
       "\xe4\xb8\xad\xe6\x96\x87 \xd0\x96\xd0\xb8\xd0\xb7\xd0\xbd\xd1\x8c \xe4\xbe\x8b\xe3\x81\x88 "
       "\xd0\xb8 \xf0\x9f\x98\x80",
       kUtf8Links},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto child = InGtk([&] {
      const Shown shown = ShowLabel(c.markup);
      if (c.key) {
        // Two Tabs put the focus on the second link, which is why the cases with a key expect its
        // address. The pointer plays no part in them.
        Key(shown.window, GDK_KEY_Tab);
        Key(shown.window, GDK_KEY_Tab);
        Key(shown.window, c.key, c.modifiers);
      } else {
        int x = 0, y = 0;
        if (c.link >= 0) {
          LinkPoint(shown.label, c.link, &x, &y);
        } else {
          CharacterCentre(shown.label, 2, &x, &y);
        }
        // The button is pressed and not released: the press alone has to open the menu.
        Press(shown.label, x, y, GDK_BUTTON_SECONDARY);
      }
      GtkWidget* item = nullptr;
      std::string items;
      // Each poll fetches both the text and the item, so the item belongs to the menu whose text
      // was accepted. The search at position 0 tests whether the text starts with "Copy".
      WaitFor([&] { return (items = MenuItem(shown.label, &item)).rfind("Copy", 0) == 0; }, 2000);
      Strings out{items};
      // Without an item the list holds one string where two are expected, so the comparison fails
      // and shows the text that MenuItem gave.
      if (!item) return out;
      // The last argument has the menu shell close the menu as well as activate the item, as a
      // user's choice would.
      gtk_menu_shell_activate_item(GTK_MENU_SHELL(gtk_widget_get_parent(item)), item, TRUE);
      // Runs the main loop until the clipboard has answered, and gives null when it holds no text;
      // the line below turns that into a readable word, since a string cannot be made from null.
      gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
      out.push_back(text ? text : "(nothing)");
      g_free(text);
      return out;
    });
    ASSERT_CHILD_OK(child);
    EXPECT_EQ(child.values, (Strings{c.item, c.copied}));
  }
}

}  // namespace

// ---- the GtkLabel properties, painted

// The ink of a painted label: "count left top right bottom" of its dark
// pixels (0 -1 -1 -1 -1 when none).
Strings InkBox(const Image& image) {
  int count = 0, left = -1, top = -1, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!IsDark(image.At(x, y))) continue;
      // The first dark pixel sets the left edge whatever its column, and later ones can only move
      // it further left: with dark pixels at columns 9, 4 and 6 the result is 4.
      if (count++ == 0 || x < left) left = x;
      // Rows are visited from top to bottom, so the first one with ink is the top and the last one
      // to write is the bottom; neither needs a comparison of values.
      if (top < 0) top = y;
      right = std::max(right, x);
      bottom = y;
    }
  }
  if (count == 0) left = -1;
  return {Str(count), Str(left), Str(top), Str(right), Str(bottom)};
}

// Shows the markup in a window of 400 x 120 (taller if the text needs it),
// sets the properties and hands back the ink of the paint and the label's size.
Strings PaintedWith(const char* markup, const std::function<void(TesselloLabel*)>& set) {
  // The label is shown before its properties are set, so every setter has to work on a label that
  // already has a layout and a size.
  Shown shown = ShowLabel(markup, 400);
  set(TESSELLO_LABEL(shown.label));
  // A height of 120 is more than one line of text needs, which gives the vertical alignment room
  // to show.
  gtk_window_resize(GTK_WINDOW(shown.window), 400, 120);
  GtkWidget* label = shown.label;
  WaitFor([label] { return gtk_widget_get_allocated_height(label) >= 120; }, 5000);
  Spin(50);
  Strings out = InkBox(Paint(label));
  out.push_back(Str(gtk_widget_get_allocated_width(label)));
  out.push_back(Str(gtk_widget_get_allocated_height(label)));
  // Several pictures are made in one child, so each window is removed before the next is shown.
  gtk_widget_destroy(shown.window);
  return out;
}

TEST(LabelLayoutProperties, JustifyRightYalignTopAndOneEllipsizedLinePaintWhereTheySay) {
  const char kLong[] =
      "A sentence long enough to need several lines at this width, and then some more words "
      "to be sure of it";
  const auto child = InGtk([&] {
    Strings out;
    // Shots 0 to 3 paint the same two words: with the defaults, justified right, at the top, and
    // limited to one line with an ellipsis. Shots 4 and 5 paint the long text, wrapped and cut.
    for (const auto& set : std::vector<std::function<void(TesselloLabel*)>>{
             [](TesselloLabel*) {},
             [](TesselloLabel* l) { tessello_label_set_justify(l, GTK_JUSTIFY_RIGHT); },
             [](TesselloLabel* l) { tessello_label_set_yalign(l, 0.0f); },
             [](TesselloLabel* l) {
               tessello_label_set_lines(l, 1);
               tessello_label_set_ellipsize(l, PANGO_ELLIPSIZE_END);
             },
         }) {
      const Strings shot = PaintedWith("Short words", set);
      out.insert(out.end(), shot.begin(), shot.end());
    }
    Strings wrapped = PaintedWith(kLong, [](TesselloLabel*) {});
    Strings cut = PaintedWith(kLong, [](TesselloLabel* l) {
      tessello_label_set_lines(l, 1);
      tessello_label_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    });
    out.insert(out.end(), wrapped.begin(), wrapped.end());
    out.insert(out.end(), cut.begin(), cut.end());
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Six shots of seven values. The fields are 0 for the count of dark pixels, 1 to 4 for the left,
  // top, right and bottom of the ink, and 5 and 6 for the label's width and height; at(1, 3), the
  // right edge of the second shot, is the value at 10.
  ASSERT_EQ(child.values.size(), 42u);
  auto at = [&](int shot, int field) { return std::stoi(child.values[shot * 7 + field]); };
  for (int shot = 0; shot < 6; ++shot) {
    ASSERT_GT(at(shot, 0), 0) << "shot " << shot << " has no ink";
    EXPECT_EQ(at(shot, 5), 400);
    // The wrapped text may need more than 120 pixels and make the window taller, so its height is
    // left unchecked.
    if (shot != 4) {
      EXPECT_EQ(at(shot, 6), 120) << "shot " << shot;
    }
  }
  const int width = at(0, 3) - at(0, 1);
  // Left and centred by default; RIGHT ends the text at the right margin.
  EXPECT_LT(at(0, 1), 10);
  EXPECT_GT(at(1, 3), 400 - 12);
  EXPECT_NEAR(at(1, 3) - at(1, 1), width, 1) << "the same words, moved";
  // The top and bottom of ink centred in 120 rows add up to about 120: rows 54 and 66, for
  // example. A difference of 6 in the sum means 3 rows off the centre.
  EXPECT_NEAR(at(0, 2) + at(0, 4), 120, 6) << "the default yalign centres";
  // yalign 0: at the top margin.
  EXPECT_LT(at(2, 2), 10);
  EXPECT_NEAR(at(2, 4) - at(2, 2), at(0, 4) - at(0, 2), 1);
  // A line that fits stays whole, ellipsis or not.
  EXPECT_EQ(child.values[3 * 7], child.values[0]);
  // The long text wraps into lines; with lines 1 and END one line remains,
  // which reaches the right edge's neighbourhood and no further.
  const int lineHeight = at(0, 4) - at(0, 2);
  // The line height is that of the ink of the short words, so this asks for a block of text
  // clearly higher than one line, while the cut text below may exceed one line by less than 3 rows
  // for letters of other heights.
  EXPECT_GT(at(4, 4) - at(4, 2), 2 * lineHeight);
  EXPECT_LT(at(5, 4) - at(5, 2), lineHeight + 3);
  EXPECT_LT(at(5, 3), 400 - 5);
  // The cut has to come as late as the width allows. Ink ending far from the right edge would mean
  // that more was dropped than necessary.
  EXPECT_GT(at(5, 3), 400 - 60);
  EXPECT_LT(at(5, 0), at(4, 0));
}

TEST(LabelLayoutProperties, EllipsizingDropsTheMinimumWidthToTheEllipsisAndKeepsTheNatural) {
  const auto child = InGtk([] {
    Strings out;
    // Wrapping comes first and then no wrapping, each without and with the ellipsis. The minimum
    // widths are thus at 0, 2, 4 and 6 and the natural ones at 1, 3, 5 and 7.
    for (int wrap = 1; wrap >= 0; --wrap) {
      for (PangoEllipsizeMode mode : {PANGO_ELLIPSIZE_NONE, PANGO_ELLIPSIZE_END}) {
        GtkWidget* label = tessello_label_new(kParagraph);
        g_object_ref_sink(label);
        gtk_widget_show(label);
        tessello_label_set_wrap(TESSELLO_LABEL(label), wrap);
        tessello_label_set_ellipsize(TESSELLO_LABEL(label), mode);
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_width(label, &minimum, &natural);
        out.insert(out.end(), {Str(minimum), Str(natural)});
        Destroy(label);
      }
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  ASSERT_EQ(child.values.size(), 8u);
  const int wrapping = std::stoi(child.values[0]);
  const int natural = std::stoi(child.values[1]);
  EXPECT_LT(wrapping, natural);
  // The natural width is that of the widest line unwrapped and uncut, so neither option may change
  // it.
  for (size_t i = 1; i < 8; i += 2) EXPECT_EQ(std::stoi(child.values[i]), natural) << i;
  EXPECT_LT(std::stoi(child.values[2]), wrapping) << "the ellipsis is narrower than a word";
  EXPECT_LT(std::stoi(child.values[2]), 30);
  EXPECT_EQ(std::stoi(child.values[4]), natural) << "without wrap, the widest line";
  // Once the text may be cut, wrapping no longer matters to the minimum: both values are the width
  // that the ellipsis needs.
  EXPECT_EQ(child.values[6], child.values[2]);
}

// ---- selection from the keyboard and through ATK

std::string SelectionSeen(GtkWidget* label) {
  AtkText* text = ATK_TEXT(gtk_widget_get_accessible(label));
  if (atk_text_get_n_selections(text) == 0) return "none";
  gint start = 0, end = 0;
  gchar* selected = atk_text_get_selection(text, 0, &start, &end);
  // Gives the form "6-11:world". The offsets count characters and not bytes, and the end is one
  // past the last selected character, so 11 - 6 = 5 letters.
  std::string out = Str(start) + "-" + Str(end) + ":" + (selected ? selected : "");
  g_free(selected);
  return out;
}

std::string ClipboardText(GtkWidget* label) {
  // Waits in the main loop for the clipboard's answer; when there is no text the result is
  // "(empty)", which no copied text in this test equals.
  gchar* text =
      gtk_clipboard_wait_for_text(gtk_widget_get_clipboard(label, GDK_SELECTION_CLIPBOARD));
  std::string out = text ? text : "(empty)";
  g_free(text);
  return out;
}

TEST(LabelSelection, KeysExtendAndCopyItFocusSelectsAllAndAtkSeesAndSetsIt) {
  for (const gboolean selectOnFocus : {gboolean{TRUE}, gboolean{FALSE}}) {
    const auto child = InGtk([&] {
      Strings out;
      // Set before the label takes the focus, because this decides what taking the focus does. The
      // setting goes no further than this child process.
      g_object_set(gtk_settings_get_default(), "gtk-label-select-on-focus", selectOnFocus, nullptr);
      const Shown shown = ShowLabel("Hello <b>world</b>, caf\xc3\xa9<br>second line");
      tessello_label_set_selectable(TESSELLO_LABEL(shown.label), TRUE);
      // The markup has no links, so being selectable is what lets this label take the focus.
      out.push_back(Str(gtk_widget_get_can_focus(shown.label)));
      FocusWindow(shown.window);
      gtk_widget_grab_focus(shown.label);
      Spin(20);
      out.push_back(SelectionSeen(shown.label));
      AtkText* text = ATK_TEXT(gtk_widget_get_accessible(shown.label));
      out.push_back(Str(atk_text_set_selection(text, 0, 6, 11)));
      out.push_back(SelectionSeen(shown.label));
      // Shift keeps the start at 6 and moves the other end, from 11 over the comma and the blank
      // to 13. This works only if a selection set through ATK leaves the cursor at its end.
      Key(shown.window, GDK_KEY_Right, GDK_SHIFT_MASK);
      Key(shown.window, GDK_KEY_Right, GDK_SHIFT_MASK);
      out.push_back(SelectionSeen(shown.label));
      // End goes to the end of the line, 17, and not to the end of the text at 29.
      Key(shown.window, GDK_KEY_End, GDK_SHIFT_MASK);
      out.push_back(SelectionSeen(shown.label));
      Key(shown.window, GDK_KEY_c, GDK_CONTROL_MASK);
      out.push_back(ClipboardText(shown.label));
      // The second line is the shorter one, so going down from the end of the first lands at its
      // end, 29, and the line break becomes part of the selection.
      Key(shown.window, GDK_KEY_Down, GDK_SHIFT_MASK);
      out.push_back(SelectionSeen(shown.label));
      out.push_back(Str(atk_text_remove_selection(text, 0)));
      out.push_back(SelectionSeen(shown.label));
      // With selecting switched off the next request through ATK has to be refused with 0 and
      // leave no selection behind.
      tessello_label_set_selectable(TESSELLO_LABEL(shown.label), FALSE);
      out.push_back(Str(atk_text_set_selection(text, 0, 0, 3)));
      out.push_back(SelectionSeen(shown.label));
      return out;
    });
    ASSERT_CHILD_OK(child);
    const Strings expected{
        "1",
        selectOnFocus ? "0-29:Hello world, caf\xc3\xa9\nsecond line" : "none",
        "1",
        "6-11:world",
        "6-13:world, ",
        "6-17:world, caf\xc3\xa9",
        "world, caf\xc3\xa9",
        "6-29:world, caf\xc3\xa9\nsecond line",
        "1",
        "none",
        "0",
        "none",
    };
    EXPECT_EQ(child.values, expected) << "select on focus " << selectOnFocus;
  }
}

TEST(LabelTooltip, AnEllipsizedLabelShowsItsWholeTextOutsideItsLinks) {
  const auto child = InGtk([] {
    const Shown shown = ShowLabel(
        "The whole of this text does not fit in the window, <a href=\"x:y\">a link</a> "
        "and more",
        160);
    // The label is first shown wrapped; without wrapping and with an ellipsis its single line is
    // cut at the window's width, and that cut is the condition for the tooltip tested here.
    tessello_label_set_wrap(TESSELLO_LABEL(shown.label), FALSE);
    tessello_label_set_ellipsize(TESSELLO_LABEL(shown.label), PANGO_ELLIPSIZE_END);
    gtk_window_resize(GTK_WINDOW(shown.window), 160, 40);
    GtkWidget* label = shown.label;
    WaitFor(
        [label] {
          // Waits for the exact new size, so that the position of the character below comes from
          // the layout after the change and not from the earlier wrapped one.
          return gtk_widget_get_allocated_width(label) == 160 &&
                 gtk_widget_get_allocated_height(label) == 40;
        },
        5000);
    int x = 0, y = 0;
    // Character 2 is in "The", outside the link, where the whole text is expected in place of a
    // link's target.
    CharacterCentre(label, 2, &x, &y);
    gint rootX = 0, rootY = 0;
    gdk_window_get_root_coords(gtk_widget_get_window(label), x, y, &rootX, &rootY);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_device_warp(pointer, gdk_screen_get_default(), rootX, rootY);
    WaitFor([] { return !VisibleTooltip().empty(); }, 4000);
    // The width is reported too: had the label grown to fit its text there would be no cut, and
    // 160 shows that it did not. The tooltip holds the plain text, with "a link" in it but no
    // tags.
    return Strings{Str(gtk_widget_get_allocated_width(label)), VisibleTooltip()};
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values,
            (Strings{"160", "The whole of this text does not fit in the window, a link and more"}));
}
