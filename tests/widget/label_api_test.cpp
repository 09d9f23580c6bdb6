// TesselloLabel's C API as a GTK library's: each property through its C
// getter and setter and through GObject, with one notify per change; plain
// text in and out; the version the headers give and the library reports;
// the log domain of its messages; and the theme's colours in the paint.
#include <gtest/gtest.h>
#include <tessello/tessello.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/version_info.h"
#include "tests/widget/harness.h"

namespace {

using namespace widget_test;
using Strings = std::vector<std::string>;

// Checks the label's properties, text, version, log messages and theme colours. Tests that need a
// widget do their work inside an InGtk child and return strings, since nothing else the child
// changes in memory reaches the parent, where the expectations are. Properties() is called on both
// sides: the child uses its accessors, the parent its names and expected values. The version tests
// need no widget and run in the parent directly. Paint tests send back pixel counts or hex
// colours, which the parent parses again.
std::string Str(int value) { return std::to_string(value); }

// For labels never put in a window: a new widget has a floating reference, which ref_sink turns
// into one owned here. The widget thus stays valid through gtk_widget_destroy and goes with the
// final unref.
void Destroy(GtkWidget* widget) {
  g_object_ref_sink(widget);
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

void CountNotify(GObject*, GParamSpec*, gpointer data) { ++*static_cast<int*>(data); }

// ---- properties

// A property seen through the C API and through GObject, its value written
// as text; `value` 0 and 1 are two values other than the default.
struct Property {
  const char* name;
  std::string defaultValue;
  // The notify counts need values[0] to differ from the default and values[1] to differ from
  // values[0]. A boolean has only two values, so its values[1] is the default again, which is
  // still a change from values[0].
  std::string values[2];
  std::function<void(TesselloLabel*, int value)> setC;
  std::function<std::string(TesselloLabel*)> getC;
  std::function<void(GObject*, int value)> setObject;
  std::function<std::string(GObject*)> getObject;
};

std::string RgbaText(const GdkRGBA& colour) {
  gchar* text = gdk_rgba_to_string(&colour);
  std::string out = text;
  g_free(text);
  return out;
}

GdkRGBA Rgba(const char* spec) {
  // Starts zeroed, so a spec that does not parse gives transparent black instead of stray memory.
  GdkRGBA colour{};
  gdk_rgba_parse(&colour, spec);
  return colour;
}

// Value selects between these overloads: enums are cast to int first, and gboolean is an int
// already, so TRUE is written as "1".
std::string Text(int value) { return std::to_string(value); }
std::string Text(float value) { return std::to_string(value); }

// A property of a plain type (boolean, int, float or enum), its values
// written as numbers.
template <class T, class Value = T>
Property Plain(const char* name, T defaultValue, T first, T second, void (*set)(TesselloLabel*, T),
               T (*get)(TesselloLabel*)) {
  // The lambdas outlive this call, so they capture by copy: the array, the name pointer and the
  // two function pointers.
  const T values[2] = {first, second};
  return {name,
          Text(static_cast<Value>(defaultValue)),
          {Text(static_cast<Value>(first)), Text(static_cast<Value>(second))},
          [=](TesselloLabel* l, int v) { set(l, values[v]); },
          [=](TesselloLabel* l) { return Text(static_cast<Value>(get(l))); },
          [=](GObject* o, int v) { g_object_set(o, name, values[v], nullptr); },
          [=](GObject* o) {
            // g_object_get writes through an untyped vararg pointer, so T has to be the property's
            // exact C type; a gfloat property read into a double would be written wrongly.
            T value{};
            g_object_get(o, name, &value, nullptr);
            return Text(static_cast<Value>(value));
          }};
}

std::vector<Property> Properties() {
  // Static storage lets the lambdas below use the arrays without capturing them, and keeps them
  // valid after the function returns.
  static const char* const kMarkups[] = {"<b>bold</b>", "<a href=\"x:y\">link</a>"};
  // Spelled just as gdk_rgba_to_string writes them, because the values are compared as text;
  // "blue" would set the same colour as the first but fail the comparison.
  static const char* const kColours[] = {"rgb(0,0,255)", "rgba(0,128,0,0.5)"};
  return {
      {"markup",
       "",
       {kMarkups[0], kMarkups[1]},
       [](TesselloLabel* l, int v) { tessello_label_set_markup(l, kMarkups[v]); },
       [](TesselloLabel* l) { return std::string(tessello_label_get_markup(l)); },
       [](GObject* o, int v) { g_object_set(o, "markup", kMarkups[v], nullptr); },
       [](GObject* o) {
         // g_object_get returns a newly allocated copy, freed here once it is in the string. An
         // unset markup is expected as "", never null, which std::string could not take.
         gchar* text = nullptr;
         g_object_get(o, "markup", &text, nullptr);
         std::string out = text;
         g_free(text);
         return out;
       }},
      {"hover-color",
       "rgb(255,0,0)",
       {kColours[0], kColours[1]},
       [](TesselloLabel* l, int v) {
         const GdkRGBA colour = Rgba(kColours[v]);
         tessello_label_set_hover_color(l, &colour);
       },
       [](TesselloLabel* l) {
         GdkRGBA colour{};
         tessello_label_get_hover_color(l, &colour);
         return RgbaText(colour);
       },
       [](GObject* o, int v) {
         const GdkRGBA colour = Rgba(kColours[v]);
         g_object_set(o, "hover-color", &colour, nullptr);
       },
       [](GObject* o) {
         // A boxed property comes back as an allocated copy, which the caller frees.
         GdkRGBA* colour = nullptr;
         g_object_get(o, "hover-color", &colour, nullptr);
         std::string out = RgbaText(*colour);
         gdk_rgba_free(colour);
         return out;
       }},
      {"hover-underline",
       "1",
       {"0", "1"},
       [](TesselloLabel* l, int v) { tessello_label_set_hover_underline(l, v ? TRUE : FALSE); },
       [](TesselloLabel* l) { return Str(tessello_label_get_hover_underline(l)); },
       [](GObject* o, int v) { g_object_set(o, "hover-underline", v ? TRUE : FALSE, nullptr); },
       [](GObject* o) {
         gboolean underline = FALSE;
         g_object_get(o, "hover-underline", &underline, nullptr);
         return Str(underline);
       }},
      Plain<GtkJustification, int>("justify", GTK_JUSTIFY_LEFT, GTK_JUSTIFY_RIGHT,
                                   GTK_JUSTIFY_CENTER, tessello_label_set_justify,
                                   tessello_label_get_justify),
      Plain<gfloat>("xalign", 0.0f, 0.5f, 1.0f, tessello_label_set_xalign,
                    tessello_label_get_xalign),
      Plain<gfloat>("yalign", 0.5f, 0.0f, 1.0f, tessello_label_set_yalign,
                    tessello_label_get_yalign),
      Plain<gboolean>("wrap", TRUE, FALSE, TRUE, tessello_label_set_wrap, tessello_label_get_wrap),
      Plain<gint>("lines", -1, 2, 3, tessello_label_set_lines, tessello_label_get_lines),
      Plain<PangoEllipsizeMode, int>("ellipsize", PANGO_ELLIPSIZE_NONE, PANGO_ELLIPSIZE_END,
                                     PANGO_ELLIPSIZE_START, tessello_label_set_ellipsize,
                                     tessello_label_get_ellipsize),
      Plain<gint>("width-chars", -1, 10, 20, tessello_label_set_width_chars,
                  tessello_label_get_width_chars),
      Plain<gint>("max-width-chars", -1, 30, 40, tessello_label_set_max_width_chars,
                  tessello_label_get_max_width_chars),
      Plain<gboolean>("selectable", FALSE, TRUE, FALSE, tessello_label_set_selectable,
                      tessello_label_get_selectable),
  };
}

TEST(LabelApi, TheTableHoldsEveryPropertyOfTheLabel) {
  const auto child = InGtk([] {
    // The class is referenced explicitly because no label has been created in this child yet, and
    // the type's class might not exist until then.
    auto* klass = static_cast<GObjectClass*>(g_type_class_ref(TESSELLO_TYPE_LABEL));
    guint count = 0;
    GParamSpec** specs = g_object_class_list_properties(klass, &count);
    Strings out;
    for (guint i = 0; i < count; ++i) {
      // The list includes what the parent classes install, so the owner filter leaves just the
      // label's own.
      if (specs[i]->owner_type == TESSELLO_TYPE_LABEL) out.push_back(specs[i]->name);
    }
    // Only the array is the caller's; the specs belong to the class, so the names are copied out
    // before the class is released.
    g_free(specs);
    g_type_class_unref(klass);
    return out;
  });
  ASSERT_CHILD_OK(child);
  std::set<std::string> expected;
  for (const Property& p : Properties()) expected.insert(p.name);
  // Compared as sets, so order does not matter. A property added to the label without a row in
  // Properties() fails here, which keeps the next test complete.
  EXPECT_EQ(std::set<std::string>(child.values.begin(), child.values.end()), expected);
}

// Per property: the default both ways; the C setter, seen both ways, and
// again with the same value; the GObject setter, seen through C, and again;
// the notify count after each step.
TEST(LabelApi, EachPropertyHasACSetterAndGetterAndNotifiesOncePerChange) {
  const auto child = InGtk([] {
    Strings out;
    for (const Property& p : Properties()) {
      // A fresh label for each property, so every row starts from defaults and a count of zero.
      GtkWidget* widget = tessello_label_new(nullptr);
      TesselloLabel* label = TESSELLO_LABEL(widget);
      GObject* object = G_OBJECT(widget);
      int notified = 0;
      // The detail after "::" limits the count to this property; notifications for others that a
      // setter may also change are not counted.
      g_signal_connect(widget, ("notify::" + std::string(p.name)).c_str(), G_CALLBACK(CountNotify),
                       &notified);
      out.insert(out.end(), {p.getC(label), p.getObject(object)});
      p.setC(label, 0);
      out.insert(out.end(), {p.getC(label), p.getObject(object), Str(notified)});
      // Setting the same value again must leave the count at 1.
      p.setC(label, 0);
      out.push_back(Str(notified));
      p.setObject(object, 1);
      out.insert(out.end(), {p.getC(label), Str(notified)});
      p.setObject(object, 1);
      out.push_back(Str(notified));
      Destroy(widget);
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  Strings expected;
  for (const Property& p : Properties()) {
    // Nine strings per property, in the order the child adds them. For justify they are 0, 0
    // (default), 1, 1 with count 1, then 1 after the repeat, then 2 with count 2, then 2 after the
    // repeat.
    expected.insert(expected.end(), {p.defaultValue, p.defaultValue, p.values[0], p.values[0], "1",
                                     "1", p.values[1], "2", "2"});
  }
  EXPECT_EQ(child.values, expected);
}

TEST(LabelApi, ANullHoverColorIsTheDefaultRed) {
  const auto child = InGtk([] {
    GtkWidget* widget = tessello_label_new(nullptr);
    const GdkRGBA blue = Rgba("blue");
    // Blue goes in first, so that the red read back can only come from the null call and not from
    // the untouched default.
    tessello_label_set_hover_color(TESSELLO_LABEL(widget), &blue);
    tessello_label_set_hover_color(TESSELLO_LABEL(widget), nullptr);
    GdkRGBA colour{};
    tessello_label_get_hover_color(TESSELLO_LABEL(widget), &colour);
    Destroy(widget);
    return Strings{RgbaText(colour)};
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, Strings{"rgb(255,0,0)"});
}

// ---- plain text

TEST(LabelText, ShowsMarkupCharactersAsTheyStandAndLineEndsAsBreaks) {
  // The expected markup puts an empty tag after each ampersand: "&amp;" given as text becomes
  // "&<>amp;", so it is not read as an entity and is shown letter by letter. A carriage return
  // with its newline makes a single break.
  struct Case {
    const char* text;
    const char* markup;  // what get_markup then gives
    const char* shown;   // what get_text and the accessible give
  } cases[] = {
      {"<b>", "&lt;b&gt;", "<b>"},
      {"a & b > c &amp; d;", "a &<> b &gt; c &<>amp; d;", "a & b > c &amp; d;"},
      {"&<&&>&", "&<>&lt;&<>&<>&gt;&<>", "&<&&>&"},
      {"<a href=\"x:y\">no link</a>", "&lt;a href=\"x:y\"&gt;no link&lt;/a&gt;",
       "<a href=\"x:y\">no link</a>"},
      {"one\ntwo\r\nthree", "one<br>two<br>three", "one\ntwo\nthree"},
      {"caf\xc3\xa9 na\xc3\xafve", "caf\xc3\xa9 na\xc3\xafve", "caf\xc3\xa9 na\xc3\xafve"},
      {"", "", ""},
      {nullptr, "", ""},
  };
  const auto child = InGtk([&] {
    Strings out;
    // One label serves all the cases, starting from markup, so each set_text must replace what was
    // there before.
    GtkWidget* widget = tessello_label_new("<i>before</i>");
    TesselloLabel* label = TESSELLO_LABEL(widget);
    for (const Case& c : cases) {
      tessello_label_set_text(label, c.text);
      out.insert(out.end(), {tessello_label_get_markup(label), tessello_label_get_text(label),
                             PlainText(widget)});
    }
    // Links are markup's: plain text has none to focus.
    tessello_label_set_text(label, cases[2].text);
    out.push_back(Str(gtk_widget_get_can_focus(widget)));
    Destroy(widget);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Three strings for each of the eight cases, then the focus flag: 25 in all. The shown text is
  // expected twice, once from get_text and once from the accessible.
  Strings expected;
  for (const Case& c : cases) expected.insert(expected.end(), {c.markup, c.shown, c.shown});
  expected.push_back("0");
  EXPECT_EQ(child.values, expected);
}

TEST(LabelText, GetTextDropsTagsAndDecodesEntitiesOfMarkup) {
  const auto child = InGtk([] {
    GtkWidget* widget = tessello_label_new("<b>bold</b> &lt;&gt;&amp;<br><a href=\"x:y\">link</a>");
    Strings out{tessello_label_get_text(TESSELLO_LABEL(widget))};
    Destroy(widget);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // The three entities become "<>&", the <br> becomes a newline, and the link leaves only its
  // text.
  EXPECT_EQ(child.values, Strings{"bold <>&\nlink"});
}

bool IsInk(guint32 rgb) {
  // One channel below 200 is enough, so coloured text counts too: 0xFF0000 is ink through its
  // green and blue, while a faint 0xDCDCDC edge is not.
  return ((rgb >> 16) & 0xFF) < 200 || ((rgb >> 8) & 0xFF) < 200 || (rgb & 0xFF) < 200;
}

TEST(LabelText, ATagGivenAsTextIsPaintedWhereTheSameTagAsMarkupPaintsNothing) {
  const auto child = InGtk([] {
    Shown shown = ShowLabel("<b></b>");
    // Paints afresh on every call, so it can serve as the condition to wait for as well as the
    // final measurement.
    auto ink = [&] {
      const Image image = Paint(shown.label);
      return image.Count(0, 0, image.width, image.height, IsInk);
    };
    Strings out{Str(ink())};
    tessello_label_set_text(TESSELLO_LABEL(shown.label), "<b></b>");
    // The new text is painted once the label has taken its new size.
    WaitFor([&] { return ink() > 40; }, 2000);
    out.push_back(Str(ink()));
    gtk_widget_destroy(shown.window);
    return out;
  });
  ASSERT_CHILD_OK(child);
  // Fatal, because the lines below index both values.
  ASSERT_EQ(child.values.size(), 2u);
  EXPECT_EQ(child.values[0], "0");
  EXPECT_GT(std::stoi(child.values[1]), 40);
}

// ---- version

TEST(LabelVersion, MacrosAndFunctionsGiveTheFileVersion) {
  // The macro expands to a comma-separated list, which initialises the array; its first four
  // entries are major, minor, micro and nano.
  const unsigned file[] = {TESSELLO_FILE_VERSION};
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // EXPECT_EQ arguments.
  EXPECT_EQ((Strings{Str(TESSELLO_MAJOR_VERSION), Str(TESSELLO_MINOR_VERSION),
                     Str(TESSELLO_MICRO_VERSION), Str(TESSELLO_NANO_VERSION)}),
            (Strings{Str(file[0]), Str(file[1]), Str(file[2]), Str(file[3])}));
  // The macros were fixed when this test was compiled, whereas these calls ask the library, so a
  // library that does not match its headers shows up here.
  EXPECT_EQ((Strings{Str(tessello_get_major_version()), Str(tessello_get_minor_version()),
                     Str(tessello_get_micro_version()), Str(tessello_get_nano_version())}),
            (Strings{Str(file[0]), Str(file[1]), Str(file[2]), Str(file[3])}));
}

TEST(LabelVersion, CheckVersionHoldsForThisVersionAndEarlierOnesOnly) {
  constexpr int major = TESSELLO_MAJOR_VERSION;
  constexpr int minor = TESSELLO_MINOR_VERSION;
  constexpr int micro = TESSELLO_MICRO_VERSION;
  // The parts compare in order of weight: one major lower holds even with 99.99 behind it, and one
  // minor higher fails even with micro 0.
  struct Case {
    int major, minor, micro;
    bool holds;
  } cases[] = {
      {major, minor, micro, true},
      {major, minor, micro + 1, false},
      {major, minor + 1, 0, false},
      {major + 1, 0, 0, false},
      {major - 1, 99, 99, true},
      {major, minor - 1, 99, true},
      {0, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TESSELLO_CHECK_VERSION(c.major, c.minor, c.micro), c.holds)
        << c.major << "." << c.minor << "." << c.micro;
  }
}

// ---- messages

void RecordLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer data) {
  // The domain comes first, followed by a colon, so that the test can cut it off again; a message
  // without a domain is recorded as "(none)".
  static_cast<Strings*>(data)->push_back(std::string(domain ? domain : "(none)") + ": " +
                                         (message ? message : ""));
}

TEST(LabelLog, MisusesAndWarningsAreReportedInTheTesselloDomain) {
  const auto child = InGtk([] {
    Strings log;
    g_log_set_default_handler(RecordLog, &log);
    // Five calls that should each log once: three with a null label, one with a null place for the
    // colour, and one with markup that is not valid UTF-8.
    tessello_label_set_text(nullptr, "x");
    tessello_label_set_hover_color(nullptr, nullptr);
    tessello_label_get_hover_underline(nullptr);
    GtkWidget* widget = tessello_label_new(nullptr);
    tessello_label_get_hover_color(TESSELLO_LABEL(widget), nullptr);
    tessello_label_set_markup(TESSELLO_LABEL(widget), "not UTF-8: \xff");
    Destroy(widget);
    // Only the library's own: GLib may speak of its settings backend.
    Strings domains;
    for (const std::string& line : log) {
      // Selection goes by the message, not the domain: "Tessello" alone matches neither name. A
      // message logged under a wrong domain is therefore kept and fails the comparison.
      if (line.find("tessello_") != std::string::npos ||
          line.find("TesselloLabel") != std::string::npos)
        domains.push_back(line.substr(0, line.find(':')));
    }
    return domains;
  });
  ASSERT_CHILD_OK(child);
  // Parentheses make this five copies of the name, so a missing or an extra message fails as well.
  EXPECT_EQ(child.values, Strings(5, "Tessello"));
}

// ---- the theme

bool IsLight(guint32 rgb) {
  return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) > 200 && (rgb & 0xFF) > 200;
}
bool IsBlue(guint32 rgb) {
  return ((rgb >> 16) & 0xFF) < 90 && ((rgb >> 8) & 0xFF) < 90 && (rgb & 0xFF) > 180;
}

std::string Hex(guint32 rgb) {
  // Six digits and the terminator fit because Draw masks pixels to 24 bits; the zero padding makes
  // 0x00FF00 read "00FF00".
  char text[8];
  g_snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

// The predicates run in the parent and in the child: text counts pixels during the paint, and
// background judges the corner colour sent back.
struct ThemeCase {
  const char* theme;
  const char* css;  // for the screen; empty for none
  std::function<bool(guint32)> text;
  std::function<bool(guint32)> background;
  bool labelBackgroundIsWindows;  // the label paints no background of its own
};

// Uncoloured text in the first line, red markup in the second; the window
// has a border, so its own background is seen around the label.
TEST(LabelTheme, UncolouredTextTakesTheCssColourAndTheBackgroundIsTheParentsUnlessCssGivesOne) {
  const ThemeCase cases[] = {
      {"Adwaita:dark", "", IsLight, IsDark, true},
      {"Adwaita", "", IsDark, IsLight, true},
      {"Adwaita", "tessellolabel { color: #0000ff; background-color: #00ff00; }", IsBlue,
       [](guint32 rgb) { return rgb == 0x00FF00; }, false},
  };
  for (const ThemeCase& c : cases) {
    // Each theme gets its own child, since GTK_THEME must be set before GTK starts.
    const auto child = InGtk(
        [&] {
          // The provider is added before the label exists, so the label is styled by it from the
          // start. The screen keeps its own reference, which allows the unref.
          if (*c.css) {
            GtkCssProvider* provider = gtk_css_provider_new();
            gtk_css_provider_load_from_data(provider, c.css, -1, nullptr);
            gtk_style_context_add_provider_for_screen(gdk_screen_get_default(),
                                                      GTK_STYLE_PROVIDER(provider),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
            g_object_unref(provider);
          }
          Shown shown = ShowLabel(
              "<font size=6>MMMMMM</font><br><font size=6 color=\"#FF0000\">MMMMMM</font>");
          gtk_container_set_border_width(GTK_CONTAINER(shown.window), 8);
          // The border is set on a window already shown, so the new layout has to be awaited.
          // Without a border the window is as tall as its only child; with 8 above and below it is
          // 16 taller, which passes the + 8 test.
          WaitFor(
              [&] {
                return gtk_widget_get_allocated_height(shown.window) >
                       gtk_widget_get_allocated_height(shown.label) + 8;
              },
              5000);
          Spin(50);
          GtkAllocation a;
          gtk_widget_get_allocation(shown.label, &a);
          const Image image = PaintWindow(shown.window);
          // Both lines use the same font size, so half the height separates them: a label at y 8
          // that is 80 tall splits at 48.
          const int middle = a.y + a.height / 2;
          // In order: theme-coloured pixels in the upper half, red in the lower, theme-coloured in
          // the lower, a pixel just inside the label's corner, and one at (2, 2) in the window's 8
          // pixel border. The allocation and the painted image share the window's coordinates, so
          // no offset is needed.
          Strings out{
              Str(image.Count(a.x, a.y, a.x + a.width, middle, c.text)),
              Str(image.Count(a.x, middle, a.x + a.width, a.y + a.height, IsRed)),
              Str(image.Count(a.x, middle, a.x + a.width, a.y + a.height, c.text)),
              Hex(image.At(a.x + 1, a.y + 1)),
              Hex(image.At(2, 2)),
          };
          gtk_widget_destroy(shown.window);
          return out;
        },
        {{"GTK_THEME", c.theme}});
    ASSERT_CHILD_OK(child);
    ASSERT_EQ(child.values.size(), 5u);
    SCOPED_TRACE(std::string(c.theme) + " " + c.css);
    EXPECT_GT(std::stoi(child.values[0]), 50) << "uncoloured text in the theme's colour";
    EXPECT_GT(std::stoi(child.values[1]), 50) << "the markup's red stays red";
    EXPECT_LT(std::stoi(child.values[2]), 5) << "no theme colour in the red line";
    // Turns the six hex digits back into the number the colour predicates take.
    const guint32 corner = std::stoul(child.values[3], nullptr, 16);
    EXPECT_TRUE(c.background(corner)) << "background " << child.values[3];
    // Skipped for the case whose CSS gives the label a green background, where the two pixels are
    // meant to differ.
    if (c.labelBackgroundIsWindows) {
      EXPECT_EQ(child.values[3], child.values[4]) << "the label's corner and the window beside it";
    }
  }
}

}  // namespace
