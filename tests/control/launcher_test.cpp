// The hyperlink launcher with real programs: on a private desktop the
// recorder stands in for the browser, and each scenario runs in a forked
// child, because GIO reads the desktop's settings once per process. Error
// texts are read from the headless host, which keeps its message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "control/markup_static.h"
#include "platform/shell/shell.h"
#include "platform/window/host_headless.h"
#include "tests/shell/sandbox.h"
#include "tests/support/code_page_scope.h"

namespace {

using Records = std::vector<std::vector<std::string>>;
using sandbox::Desktop;

const std::string kPrefix = "Unable to open hyperlink:\r\n";
const char kNotFound[] = "The specified file was not found.";

// The recorder as the browser twice over: for addresses with a scheme, and,
// with the arguments given, for web pages, the ".htm" association.
void InstallBrowsers(const Desktop& desktop, const std::string& pageArguments) {
  const std::string recorder = sandbox::ExecQuote(sandbox::RecorderPath());
  desktop.InstallApp("links.desktop", recorder + " %u",
                     "x-scheme-handler/http;x-scheme-handler/https;");
  desktop.InstallApp("pages.desktop", recorder + " " + pageArguments, "text/html;");
  desktop.SetDefaults({{"x-scheme-handler/http", "links.desktop"},
                       {"x-scheme-handler/https", "links.desktop"},
                       {"text/html", "pages.desktop"}});
}

sandbox::ChildResult RunOn(const Desktop& desktop,
                           const std::function<std::vector<std::string>()>& fn) {
  return sandbox::InChild([&] {
    desktop.Enter();
    return fn();
  });
}

#define ASSERT_CHILD_OK(child) \
  ASSERT_TRUE((child).exitedNormally && (child).exitCode == 0) << "exit code " << (child).exitCode

std::string Open(const std::string& target) {
  return std::to_string(CMarkupStatic::OpenLink(CString(target), SW_SHOW));
}

// The records once `count` have come and a while longer has brought no more.
Records Settled(const Desktop& desktop, std::size_t count) {
  desktop.WaitForRecords(count);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Records records = desktop.WaitForRecords(0);
  std::sort(records.begin(), records.end());
  return records;
}

Records Sorted(Records records) {
  std::sort(records.begin(), records.end());
  return records;
}

// The fallback's line is the registered command cut at its placeholder, a
// blank and the target; the command's own program path is quoted.
std::string CutCommandOfRecorder() { return "\"" + sandbox::RecorderPath() + "\" "; }

TEST(LauncherOpen, AddressesWithASchemeGoToTheirHandlerWithoutTheFallback) {
  const Desktop desktop;
  InstallBrowsers(desktop, "--page %u");
  const auto child = RunOn(desktop, [] {
    return std::vector<std::string>{Open("http://example.com/x"), Open("https://example.com/a b")};
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (std::vector<std::string>{"33", "33"}));
  // No "--page" record: the association for web pages was not used.
  EXPECT_EQ(Settled(desktop, 2), (Records{{"http://example.com/x"}, {"https://example.com/a b"}}));
}

TEST(LauncherOpen, BareHostNamesStartTheWebPageCommandWithTheTargetLast) {
  struct Case {
    const char* arguments;   // of the desktop entry, after the program
    const char* registered;  // the command as the registry shows it, with P for the program
    const char* line;        // the started line
    std::vector<std::string> received;
  } cases[] = {
      // The blank in front of the quoted placeholder stays: two blanks.
      {"%u", "P \"%1\"", "P  www.example.com", {"www.example.com"}},
      {"--new-window %u --after",
       "P --new-window \"%1\" --after",
       "P --new-window  www.example.com",
       {"--new-window", "www.example.com"}},
      {"--url=%u --after",
       "P --url=%1 --after",
       "P --url= www.example.com",
       {"--url=", "www.example.com"}},
      {"--flag", "P --flag", "P --flag www.example.com", {"--flag", "www.example.com"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Desktop desktop;
    // A program path with a blank in it, which the line must keep whole too.
    const std::string program = desktop.dir() / "my browser/run";
    std::filesystem::create_directories(desktop.dir() / "my browser");
    std::filesystem::create_symlink(sandbox::RecorderPath(), program);
    desktop.InstallApp("pages.desktop", sandbox::ExecQuote(program) + " " + c.arguments,
                       "text/html;");
    desktop.SetDefaults({{"text/html", "pages.desktop"}});
    const auto child = RunOn(desktop, [] {
      char command[520];
      CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, "pages.desktop\\shell\\open\\command",
                                       command);
      return std::vector<std::string>{command, Open("www.example.com")};
    });
    ASSERT_CHILD_OK(child);
    auto withProgram = [&](std::string text) { return text.replace(0, 1, "\"" + program + "\""); };
    ASSERT_EQ(child.values.size(), 2u);
    EXPECT_EQ(child.values[0], withProgram(c.registered));
    EXPECT_EQ(child.values[1], "33");
    // What the program received is the line's arguments after the program.
    std::vector<std::string> split = command_line::Split(withProgram(c.line));
    ASSERT_FALSE(split.empty());
    EXPECT_EQ(split.front(), program);
    split.erase(split.begin());
    EXPECT_EQ(split, c.received);
    EXPECT_EQ(Settled(desktop, 1), (Records{c.received}));
  }
}

TEST(LauncherOpen, TargetsArriveWholeAsOneArgumentOrAreRefused) {
  const Desktop desktop;
  InstallBrowsers(desktop, "%u");
  // The longest target that leaves the line and its zero in the 520 bytes.
  const std::size_t fits = 519 - CutCommandOfRecorder().size() - 1;
  struct Case {
    std::string target;
    bool started;
  } cases[] = {
      {"www.example.com/a b  c", true},
      {"www.example.com/?q=\"x y\"&r=\"\"", true},
      {"a\\\"b\\\\\"c\\", true},  // backslashes before quotes and at the end
      {"www.example.com/%1/\"%1\"", true},
      {"tab\there", true},
      {std::string(fits, 'x'), true},
      {std::string(fits + 1, 'x'), false},
      {std::string(10000, 'x'), false},
      {"www.example.com/" + std::string(5000, ' ') + std::string(5000, '"'), false},
      // Cut at a NUL byte, what would open is not the link, by either route.
      {std::string("www.example.com\0 --evil", 23), false},
      {std::string("http://example.com/\0junk", 24), false},
      {std::string("\0-rf", 4), false},
  };
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    for (const Case& c : cases) codes.push_back(Open(c.target));
    return codes;
  });
  ASSERT_CHILD_OK(child);
  ASSERT_EQ(child.values.size(), std::size(cases));
  Records expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A refused line leaves the shell's result, "not found" for these.
    EXPECT_EQ(child.values[i], cases[i].started ? "33" : "2") << cases[i].target.size();
    if (cases[i].started) expected.push_back({cases[i].target});
  }
  EXPECT_EQ(Settled(desktop, expected.size()), Sorted(expected));
}

// In UTF-8 a valid target reaches the browser byte for byte, by the
// scheme's handler and by the web-page command alike; each byte of an
// invalid sequence arrives as %XX. Windows-1252 hands on every byte as it is.
TEST(LauncherOpen, Utf8TargetsArriveByteForByteAndInvalidBytesEscaped) {
  struct Case {
    UINT codePage;
    std::string target, received;
  } cases[] = {
      {CP_UTF8, "https://例え.jp/", "https://例え.jp/"},
      {CP_UTF8, "www.例え.jp/Ж %41", "www.例え.jp/Ж %41"},
      {CP_UTF8, "http://example.com/😀", "http://example.com/😀"},
      {CP_UTF8, "http://example.com/caf\xE9", "http://example.com/caf%E9"},
      // A stray byte and a cut sequence; an overlong form and a surrogate.
      {CP_UTF8, "www.example.com/\xFF\xE4\xBE", "www.example.com/%FF%E4%BE"},
      {CP_UTF8, "http://example.com/\xC0\xAF\xED\xA0\x80x", "http://example.com/%C0%AF%ED%A0%80x"},
      {CP_WINDOWS_1252, "http://example.com/caf\xE9", "http://example.com/caf\xE9"},
      {CP_WINDOWS_1252, "www.example.com/\xFF\xE4\xBE", "www.example.com/\xFF\xE4\xBE"},
  };
  const Desktop desktop;
  InstallBrowsers(desktop, "%u");
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    for (const Case& c : cases) {
      const CodePageScope codePage(c.codePage);
      codes.push_back(Open(c.target));
    }
    return codes;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, std::vector<std::string>(std::size(cases), "33"));
  Records expected;
  for (const Case& c : cases) expected.push_back({c.received});
  EXPECT_EQ(Settled(desktop, expected.size()), Sorted(expected));
}

TEST(LauncherOpen, TargetsBeginningWithADashAreRefused) {
  const Desktop desktop;
  InstallBrowsers(desktop, "%u");
  const std::vector<std::string> targets = {"-x", "--help", "-http://example.com/",
                                            "--new-window=www.example.com", "-"};
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    for (const std::string& target : targets) codes.push_back(Open(target));
    codes.push_back(Open("www.example.com/after"));  // what does start, after them
    return codes;
  });
  ASSERT_CHILD_OK(child);
  std::vector<std::string> expected(targets.size(), "2");
  expected.push_back("33");
  EXPECT_EQ(child.values, expected);
  EXPECT_EQ(Settled(desktop, 1), (Records{{"www.example.com/after"}}));
}

TEST(LauncherOpen, WithNothingAssociatedTheShellsFailureIsReported) {
  const Desktop desktop;
  desktop.SetDefaults({});
  const auto child = RunOn(desktop, [] {
    HeadlessHost host;
    SetWindowHost(&host);
    const UINT scheme = CMarkupStatic::OpenLink("http://example.com/x", SW_SHOW);
    const UINT bare = CMarkupStatic::OpenLink("www.example.com", SW_SHOW);
    CMarkupStatic::ReportError(scheme);
    CMarkupStatic::ReportError(bare);
    std::vector<std::string> out{std::to_string(scheme), std::to_string(bare)};
    for (const auto& box : host.messageBoxes) {
      out.push_back(box.text);
      out.push_back(std::to_string(box.type));
    }
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values,
            (std::vector<std::string>{
                "31", "2",
                kPrefix + "There is no application associated\nwith the given filename extension.",
                "0", kPrefix + kNotFound, "0"}));
}

TEST(LauncherOpen, BrokenRegisteredProgramsReportWhyTheyFailed) {
  struct Case {
    const char* what;
    const char* contents;  // of the program file; null for none
    bool registered;       // the association is still seen
    std::string code, text;
  } cases[] = {
      // The desktop drops an association whose program is gone, so the
      // shell's "not found" stands.
      {"missing", nullptr, false, "2", kNotFound},
      {"interpreter missing", "#!/nonexistent/interpreter\n", true, "2", kNotFound},
      {"not a program", "not a program\n", true, "11",
       "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Desktop desktop;
    const std::string program = desktop.dir() / "bin/browser";
    if (c.contents) sandbox::WriteFile(program, c.contents, 0755);
    desktop.InstallApp("pages.desktop", sandbox::ExecQuote(program) + " %u", "text/html;");
    desktop.SetDefaults({{"text/html", "pages.desktop"}});
    const auto child = RunOn(desktop, [] {
      HeadlessHost host;
      SetWindowHost(&host);
      char name[520];
      const LONG read = CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, ".htm", name);
      const UINT code = CMarkupStatic::OpenLink("www.example.com", SW_SHOW);
      if (code <= 32) CMarkupStatic::ReportError(code);
      std::vector<std::string> out{read == ERROR_SUCCESS ? "registered" : "not registered",
                                   std::to_string(code)};
      for (const auto& box : host.messageBoxes) out.push_back(box.text);
      return out;
    });
    ASSERT_CHILD_OK(child);
    EXPECT_EQ(child.values,
              (std::vector<std::string>{c.registered ? "registered" : "not registered", c.code,
                                        kPrefix + c.text}));
  }
}

// The program registered for the link's scheme cannot start: the shell's
// failure sends the launcher to the web-page command, and without one the
// shell's code is what the message names.
TEST(LauncherOpen, SchemeHandlersThatCannotStartFallBackOrAreReported) {
  struct Case {
    const char* what;
    const char* contents;  // of the handler's program; null for none
    unsigned mode;
    UINT code;
    std::string text;
  } cases[] = {
      {"missing", nullptr, 0, SE_ERR_FNF, kNotFound},
      {"not executable", "#!/bin/sh\nexit 0\n", 0644, SE_ERR_ACCESSDENIED,
       "The operating system denied\naccess to the specified file."},
      {"interpreter missing", "#!/nonexistent/interpreter\n", 0755, SE_ERR_FNF, kNotFound},
  };
  const std::string target = "http://example.com/x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool withPages : {true, false}) {
      SCOPED_TRACE(withPages ? "with a web-page command" : "without one");
      const Desktop desktop;
      const std::string program = desktop.dir() / "bin/browser";
      if (c.contents) sandbox::WriteFile(program, c.contents, c.mode);
      desktop.InstallApp("links.desktop", sandbox::ExecQuote(program) + " %u",
                         "x-scheme-handler/http;");
      desktop.InstallApp("pages.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " %u",
                         "text/html;");
      std::vector<std::pair<std::string, std::string>> defaults = {
          {"x-scheme-handler/http", "links.desktop"}};
      if (withPages) defaults.push_back({"text/html", "pages.desktop"});
      desktop.SetDefaults(defaults);
      const auto child = RunOn(desktop, [&] {
        HeadlessHost host;
        SetWindowHost(&host);
        const auto shell = reinterpret_cast<std::uintptr_t>(
            ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOW));
        const UINT code = CMarkupStatic::OpenLink(CString(target), SW_SHOW);
        if (code <= 32) CMarkupStatic::ReportError(code);
        std::vector<std::string> out{std::to_string(shell), std::to_string(code)};
        for (const auto& box : host.messageBoxes) out.push_back(box.text);
        SetWindowHost(nullptr);
        return out;
      });
      ASSERT_CHILD_OK(child);
      std::vector<std::string> expected{std::to_string(c.code)};
      if (withPages) {
        expected.push_back("33");
      } else {
        expected.push_back(std::to_string(c.code));
        expected.push_back(kPrefix + c.text);
      }
      EXPECT_EQ(child.values, expected);
      EXPECT_EQ(Settled(desktop, withPages ? 1 : 0), withPages ? Records{{target}} : Records{});
    }
  }
}

TEST(LauncherReport, EveryCodeHasItsText) {
  struct Case {
    UINT code;
    const char* text;
  } cases[] = {
      {0, "The operating system is out\nof memory or resources."},
      {2, "The specified file was not found."},
      {3, "The specified path was not found."},
      {5, "The operating system denied\naccess to the specified file."},
      {8, "There was not enough memory to complete the operation."},
      {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
      {26, "A sharing violation occurred. "},
      {27, "The filename association is\nincomplete or invalid."},
      {28, "The DDE transaction could not\nbe completed because the request timed out."},
      {29, "The DDE transaction failed."},
      {30,
       "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
       "processed."},
      {31, "There is no application associated\nwith the given filename extension."},
      {32, "The specified dynamic-link library was not found."},
      {1, "Unknown Error (1) occurred."},
      {4, "Unknown Error (4) occurred."},
      {33, "Unknown Error (33) occurred."},
      {99, "Unknown Error (99) occurred."},
      {0xFFFFFFFFu, "Unknown Error (-1) occurred."},  // shown as a signed number
  };
  HeadlessHost host;
  SetWindowHost(&host);
  for (const Case& c : cases) {
    host.messageBoxes.clear();
    CMarkupStatic::ReportError(c.code);
    ASSERT_EQ(host.messageBoxes.size(), 1u) << c.code;
    EXPECT_EQ(host.messageBoxes[0].text, kPrefix + c.text) << c.code;
    EXPECT_EQ(host.messageBoxes[0].type, MB_OK) << c.code;
  }
  SetWindowHost(nullptr);
}

// Measures in a child what the registry shows for an entry's command.
std::size_t CommandLength(const Desktop& desktop, const char* id) {
  const auto child = RunOn(desktop, [id] {
    HKEY key = nullptr;
    const std::string path = std::string(id) + "\\shell\\open\\command";
    RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key);
    char value[4096];
    LONG size = sizeof value;
    const LONG read = RegQueryValueA(key, nullptr, value, &size);
    RegCloseKey(key);
    return std::vector<std::string>{read == ERROR_SUCCESS ? value : ""};
  });
  return child.values.empty() ? 0 : child.values[0].size();
}

TEST(LauncherRegistry, OnlyWholeValuesReachTheDestination) {
  const Desktop desktop;
  InstallBrowsers(desktop, "%u");
  const std::string recorder = sandbox::ExecQuote(sandbox::RecorderPath());
  // Padding grows the command one character per character; find the
  // padding that makes it exactly 259 characters, the most that fit.
  desktop.InstallApp("probe.desktop", recorder + " --pad=" + std::string(10, 'x') + " %u",
                     "text/html;");
  const std::size_t probe = CommandLength(desktop, "probe.desktop");
  ASSERT_GT(probe, 10u);
  ASSERT_LT(probe - 10, 259u);
  const std::string pad(259 - (probe - 10), 'x');
  desktop.InstallApp("fits.desktop", recorder + " --pad=" + pad + " %u", "text/html;");
  desktop.InstallApp("toolong.desktop", recorder + " --pad=" + pad + "x %u", "text/html;");
  desktop.SetDefaults({{"text/html", "toolong.desktop"}});

  const auto child = RunOn(desktop, [] {
    std::vector<std::string> out;
    // Each read into a buffer full of '#': either the whole value arrives
    // (and nothing past its zero changes) or nothing is written at all.
    auto read = [&](const char* key) {
      char buffer[600];
      std::memset(buffer, '#', sizeof buffer);
      const LONG result = CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, key, buffer);
      const std::size_t length = strnlen(buffer, sizeof buffer);
      bool restUntouched = true;
      for (std::size_t i = length + 1; i < sizeof buffer; ++i) restUntouched &= buffer[i] == '#';
      out.push_back(std::to_string(result) + " " +
                    (length == sizeof buffer
                         ? "untouched"
                         : std::to_string(length) + (restUntouched ? "" : "!")));
    };
    read("nosuch.desktop\\shell\\open\\command");  // no such key
    read("pages.desktop\\shell");                  // a key without a value
    read("toolong.desktop\\shell\\open\\command");
    read("fits.desktop\\shell\\open\\command");
    read(".htm");
    // The key's name and the destination in one buffer, as the launcher does.
    char both[520] = "pages.desktop\\shell\\open\\command";
    out.push_back(std::to_string(CMarkupStatic::ReadRegistryValue(HKEY_CLASSES_ROOT, both, both)) +
                  " " + both);
    // The web page command is too long to read: the shell's result stands.
    out.push_back(Open("www.example.com"));
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values,
            (std::vector<std::string>{"2 untouched", "2 untouched", "234 untouched", "0 259",
                                      "0 15",  // "toolong.desktop"
                                      "0 " + CutCommandOfRecorder() + "\"%1\"", "2"}));

  desktop.SetDefaults({{"text/html", "fits.desktop"}});
  const auto fitting =
      RunOn(desktop, [] { return std::vector<std::string>{Open("www.example.com")}; });
  ASSERT_CHILD_OK(fitting);
  EXPECT_EQ(fitting.values, std::vector<std::string>{"33"});
  // Only the command that could be read started anything.
  EXPECT_EQ(Settled(desktop, 1), (Records{{"--pad=" + pad, "www.example.com"}}));
}

TEST(LauncherClick, AClickOnALinkOpensItsTargetAClickElsewhereNothing) {
  const Desktop desktop;
  InstallBrowsers(desktop, "--page %u");
  const auto child = RunOn(desktop, [] {
    std::vector<std::string> out;
    HeadlessHost host(HeadlessHost::Surfaces::Fixed);
    SetWindowHost(&host);
    {
      CWnd frame;
      frame.CreateEx(WindowSpec{"#frame", "", WS_VISIBLE, 0, {100, 50, 500, 350}});
      const HWND view = host.CreateWindowFor(
          WindowSpec{"static", "", WS_CHILD | WS_VISIBLE, 0, {10, 20, 390, 120}, frame.m_hWnd, 7});
      CMarkupStatic control;
      control.SubclassWindow(view);
      control.m_strMarkup =
          "<a href=http://example.com/x>web</a> and <a href=www.example.com>bare</a> or "
          "<a href=-x>dash</a>";
      control.m_bLaidOut = 0;
      control.InvalidateRect(nullptr, TRUE);
      host.PaintPending();
      auto linkTo = [&](const char* target) {
        for (int i = 0; i < control.m_painter.m_arrLinks.GetSize(); ++i) {
          auto* run = static_cast<CTextRun*>(control.m_painter.m_arrLinks[i]);
          if (run->m_strHref == target) return run->m_rect;
        }
        return RECT{};
      };
      auto clickAt = [&](int x, int y) {
        const POINT origin = host.ClientOrigin(view);
        host.SetCursorPos(POINT{origin.x + x, origin.y + y});
        host.Click(view);
        out.push_back(std::to_string(host.messageBoxes.size()));
      };
      const RECT web = linkTo("http://example.com/x"), bare = linkTo("www.example.com"),
                 dash = linkTo("-x");
      clickAt(1, 1);                                   // in the margin
      clickAt(web.right, (web.top + web.bottom) / 2);  // just right of the link: outside it
      clickAt(web.left + 1, web.top + 1);
      clickAt(bare.left + 1, bare.bottom - 1);
      clickAt(dash.left + 1, dash.top + 1);  // refused, and reported
      if (!host.messageBoxes.empty()) out.push_back(host.messageBoxes.back().text);
    }
    SetWindowHost(nullptr);
    return out;
  });
  ASSERT_CHILD_OK(child);
  EXPECT_EQ(child.values, (std::vector<std::string>{"0", "0", "0", "0", "1", kPrefix + kNotFound}));
  EXPECT_EQ(Settled(desktop, 2),
            (Records{{"--page", "www.example.com"}, {"http://example.com/x"}}));
}

}  // namespace

namespace {

// What a shell would do with these targets: run a second program that
// creates the canary file. Through the launcher each arrives as the one
// argument of the one program started, whether the target has a scheme or
// goes through the web-page fallback.
TEST(LauncherSafety, ShellSyntaxInTargetsRunsNothingElse) {
  const Desktop desktop;
  InstallBrowsers(desktop, "%u");
  const std::string canary = desktop.RecordFile() + ".canary";
  const std::vector<std::string> hostile = {"; touch " + canary,
                                            "| touch " + canary,
                                            "&& touch " + canary,
                                            "$(touch " + canary + ")",
                                            "`touch " + canary + "`",
                                            "'; touch " + canary + "; '",
                                            "\"; touch " + canary + "; \"",
                                            "%1 & touch " + canary,
                                            "x\ntouch " + canary,
                                            "\xE9t\xE9 \xA4 touch " + canary};
  std::vector<std::string> targets;
  for (const std::string& part : hostile) {
    targets.push_back("www.example.com/" + part);     // the ".htm" fallback
    targets.push_back("http://example.com/" + part);  // the scheme's handler
  }
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    for (const std::string& target : targets) codes.push_back(Open(target));
    return codes;
  });
  ASSERT_CHILD_OK(child);
  Records expected;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    EXPECT_EQ(child.values[i], "33") << targets[i];
    expected.push_back({targets[i]});
  }
  EXPECT_EQ(Settled(desktop, expected.size()), Sorted(expected));
  EXPECT_FALSE(std::filesystem::exists(canary));
}

}  // namespace
