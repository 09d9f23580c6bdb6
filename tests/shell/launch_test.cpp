// The shell, the registry view and WinExec on a private desktop whose
// default browser is the recorder program. Each scenario runs in a forked
// child, because GIO reads the desktop's settings once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/shell.h"
#include "tests/shell/sandbox.h"

namespace {

using Records = std::vector<std::vector<std::string>>;
using sandbox::Desktop;

// Types in desktop-entry form, where a semicolon ends each item. https is declared here too, but
// InstallRecorderBrowser sets the recorder as the default only for text/html and http.
const char kBrowserTypes[] = "text/html;x-scheme-handler/http;x-scheme-handler/https;";

// The recorder as the default for web pages and http, as a browser would be.
void InstallRecorderBrowser(const Desktop& desktop) {
  // The %u field hands the program one URI as one argument, so a launch through this entry should
  // leave a record with a single element.
  desktop.InstallApp("recorder.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " %u",
                     kBrowserTypes);
  desktop.SetDefaults(
      {{"text/html", "recorder.desktop"}, {"x-scheme-handler/http", "recorder.desktop"}});
}

// ShellExecuteA returns a number dressed as a handle: a value above 32 means success, and lower
// ones are error codes. The child passes its results back as strings, so the number becomes
// decimal text, "33" for a launch or "31" for SE_ERR_NOASSOC.
std::string Code(HINSTANCE result) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(result));
}

// The default value of a key under HKEY_CLASSES_ROOT, or "error <code>".
std::string ReadKey(const char* subKey) {
  HKEY key = nullptr;
  const LONG opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey, 0, KEY_QUERY_VALUE, &key);
  if (opened != ERROR_SUCCESS) return "error " + std::to_string(opened);
  char value[MAX_PATH];
  LONG size = MAX_PATH;
  // The size works both ways: it goes in as the room in the buffer and comes out as the length of
  // the value with its terminating null.
  const LONG read = RegQueryValueA(key, nullptr, value, &size);
  // Closed before the result is looked at, so that a failed read gives its handle back as well.
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return "error " + std::to_string(read);
  // The reported size must count the null: "recorder.desktop" has 16 characters and must report
  // 17.
  if (size != static_cast<LONG>(std::strlen(value) + 1)) return "bad size";
  return value;
}

// Runs the scenario on the desktop in a child. Its exit code is 3 when the
// scenario threw and 4 when it leaked (sanitizer builds).
sandbox::ChildResult RunOn(const Desktop& desktop,
                           const std::function<std::vector<std::string>()>& fn) {
  // Enter runs inside the child and ahead of the scenario, so that whatever GIO reads there comes
  // from the private desktop. The test's own process does not enter it and stays fit for the next
  // desktop.
  return sandbox::InChild([&] {
    desktop.Enter();
    return fn();
  });
}

// Started programs run side by side and may write their records in any order, so tests with
// several different launches sort both sides before comparing. The argument is a copy, which
// leaves the caller's list as it was.
Records Sorted(Records records) {
  std::sort(records.begin(), records.end());
  return records;
}

TEST(ShellOpen, UrisGoToTheirDefaultHandlerOtherTargetsFail) {
  const Desktop desktop;
  InstallRecorderBrowser(desktop);
  struct Case {
    const char* operation;
    const char* target;
    UINT expected;
  } cases[] = {
      {"open", "http://example.com/a b", 33},
      {nullptr, "http://example.com/?q=1&r=\"2\"", 33},
      {"OPEN", "HTTP://example.com/upper", 33},
      {"open", "mailto:someone@example.com", SE_ERR_NOASSOC},  // no handler for mailto
      {"print", "http://example.com/", SE_ERR_NOASSOC},
      {"open", "example.com", SE_ERR_FNF},  // a bare host name is not a URI
      {"open", "www.example.com/page", SE_ERR_FNF},
      {"open", "", SE_ERR_FNF},
      {"open", nullptr, SE_ERR_FNF},
  };
  // The child only collects codes, and the parent does the checking: a failed expectation inside a
  // forked child would be noted in that child's memory and be lost with it.
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    for (const Case& c : cases) {
      codes.push_back(
          Code(ShellExecuteA(nullptr, c.operation, c.target, nullptr, nullptr, SW_SHOW)));
    }
    return codes;
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  // This must stop the test, since the loop below indexes the child's values by the position of
  // the case.
  ASSERT_EQ(child.values.size(), std::size(cases));
  Records expected;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The codes come back in table order, so position i belongs to case i. The constants turn into
    // their numbers here: SE_ERR_FNF is "2" and SE_ERR_NOASSOC is "31".
    EXPECT_EQ(child.values[i], std::to_string(cases[i].expected))
        << (cases[i].target ? cases[i].target : "(null)");
    if (cases[i].expected == 33) expected.push_back({cases[i].target});
  }
  // Each URI arrives as the one argument, exactly as given.
  EXPECT_EQ(Sorted(desktop.WaitForRecords(expected.size())), Sorted(expected));
}

TEST(ShellOpen, ExistingFileOpensInItsDefaultApplication) {
  const Desktop desktop;
  const std::string types = "text/html;text/plain;application/octet-stream;";
  // With %f the program is given a local path and not a file URI, so the records can be compared
  // with the plain path.
  desktop.InstallApp("recorder.desktop", sandbox::ExecQuote(sandbox::RecorderPath()) + " %f",
                     types);
  // Every type the MIME database might give the file, so the result does
  // not depend on which database is installed.
  desktop.SetDefaults({{"text/html", "recorder.desktop"},
                       {"text/plain", "recorder.desktop"},
                       {"application/octet-stream", "recorder.desktop"}});
  // The blank in the name shows whether the path stays one argument on its way to the program.
  const std::string page = desktop.dir() / "my page.html";
  sandbox::WriteFile(page, "<html><body>hi</body></html>\n");
  const auto child = RunOn(desktop, [&] {
    // The same file is opened by its full path and by its bare name, which has to be found from
    // the child's current directory. The last target differs only by a suffix and does not exist,
    // which must give 2.
    return std::vector<std::string>{
        Code(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOW)),
        Code(ShellExecuteA(nullptr, "open", "my page.html", nullptr, nullptr, SW_SHOW)),
        Code(ShellExecuteA(nullptr, "open", (page + ".missing").c_str(), nullptr, nullptr,
                           SW_SHOW))};
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  EXPECT_EQ(child.values, (std::vector<std::string>{"33", "33", "2"}));
  // Both launches must record the full path, also the one that was given the bare name. The two
  // records are equal, so no sorting is needed.
  EXPECT_EQ(desktop.WaitForRecords(2), (Records{{page}, {page}}));
}

TEST(ShellOpen, NothingAssociated) {
  const Desktop desktop;  // no desktop files, empty defaults
  // An empty set of defaults, together with no installed entries, leaves nothing that could handle
  // http or HTML.
  desktop.SetDefaults({});
  // The file has to exist: a missing one would give 2, and the point here is the 31 for a target
  // that is there but has no application.
  sandbox::WriteFile(desktop.dir() / "page.html", "<html></html>\n");
  const auto child = RunOn(desktop, [&] {
    return std::vector<std::string>{
        Code(ShellExecuteA(nullptr, "open", "http://example.com/", nullptr, nullptr, SW_SHOW)),
        Code(ShellExecuteA(nullptr, "open", "page.html", nullptr, nullptr, SW_SHOW)),
        ReadKey(".htm"), ReadKey("recorder.desktop\\shell\\open\\command")};
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  // The "error 2" texts are ERROR_FILE_NOT_FOUND: with no default browser, neither .htm nor the
  // command of an entry that is not installed has a value.
  EXPECT_EQ(child.values, (std::vector<std::string>{"31", "31", "error 2", "error 2"}));
}

// A handler whose program cannot start is reported with the code of its
// program, for a URI and for a file alike: whether GIO would launch it
// (and its helper then fail to start it) or leave it out for a program it
// cannot find. A file that is no program is never handed to a shell.
TEST(ShellOpen, HandlersWhoseProgramCannotStartGiveTheirCode) {
  const std::string recorder = sandbox::RecorderPath();
  struct Case {
    const char* what;
    std::string contents;  // of the handler's program; none when empty
    unsigned mode;
    UINT expected;
  } cases[] = {
      {"missing", "", 0, SE_ERR_FNF},
      {"not executable", "#!/bin/sh\nexit 0\n", 0644, SE_ERR_ACCESSDENIED},
      {"interpreter missing", "#!/nonexistent/interpreter\n", 0755, SE_ERR_FNF},
      {"interpreter of the interpreter missing", "#!BIN/missing-inside\n", 0755, SE_ERR_FNF},
      {"interpreter not executable", "#!BIN/plain -x\n", 0755, SE_ERR_ACCESSDENIED},
      {"interpreter a folder", "#!BIN\n", 0755, SE_ERR_ACCESSDENIED},
      {"empty #! line", "#!  \n", 0755, static_cast<UINT>(ERROR_BAD_FORMAT)},
      {"interpreter's name past what is read", "#!/" + std::string(300, 'a') + "\n", 0755,
       static_cast<UINT>(ERROR_BAD_FORMAT)},
      {"neither program nor script", "touch CANARY\n", 0755, static_cast<UINT>(ERROR_BAD_FORMAT)},
      {"script of the recorder", "#! \t" + recorder + "  \n", 0755, 33},
  };
  // Each case gets a desktop of its own, so a handler, a record or a CANARY left by one case
  // cannot decide the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Desktop desktop;
    const std::string bin = desktop.dir() / "bin";
    const std::string program = bin + "/handler";
    // Both helper files are written for every case, though only the cases whose contents name them
    // use them. The first is an executable script whose own interpreter is missing, the second a
    // script without execute permission.
    sandbox::WriteFile(bin + "/missing-inside", "#!/nonexistent/interpreter\n", 0755);
    sandbox::WriteFile(bin + "/plain", "#!/bin/sh\n", 0644);
    // Empty contents mean that the program is not created at all, which is how the "missing" case
    // comes about.
    if (!c.contents.empty()) {
      std::string contents = c.contents;
      // The folder's path is known only once the desktop exists, so the table writes BIN for it.
      // The three characters after "#!" are replaced: "#!BIN/plain -x" becomes "#!", the path of
      // bin, then "/plain -x".
      if (contents.compare(0, 5, "#!BIN") == 0) contents.replace(2, 3, bin);
      sandbox::WriteFile(program, contents, c.mode);
    }
    desktop.InstallApp("handler.desktop", sandbox::ExecQuote(program) + " %u",
                       "x-scheme-handler/http;text/html;text/plain;application/octet-stream;");
    // The handler is made the default for every type the page might be given, so the file goes to
    // the same program as the URI.
    desktop.SetDefaults({{"x-scheme-handler/http", "handler.desktop"},
                         {"text/html", "handler.desktop"},
                         {"text/plain", "handler.desktop"},
                         {"application/octet-stream", "handler.desktop"}});
    const std::string page = desktop.dir() / "page.html";
    sandbox::WriteFile(page, "<html></html>\n");
    const auto child = RunOn(desktop, [&] {
      return std::vector<std::string>{
          Code(ShellExecuteA(nullptr, "open", "http://example.com/x", nullptr, nullptr, SW_SHOW)),
          Code(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOW))};
    });
    ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
    // One expected code serves both calls, since the URI and the file lead to the same handler.
    const std::string code = std::to_string(c.expected);
    EXPECT_EQ(child.values, (std::vector<std::string>{code, code}));
    if (c.expected == 33) {
      // The kernel starts a script's interpreter with the script's path ahead of its arguments.
      // The recorder is the interpreter here, so each record holds the handler's path first and
      // then the target.
      EXPECT_EQ(Sorted(desktop.WaitForRecords(2)),
                Sorted({{program, "http://example.com/x"}, {program, page}}));
    } else {
      // Given the time a started program would have had to write.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      // Nothing is waited for here; the call just collects what has been written, and that must be
      // nothing.
      EXPECT_EQ(desktop.WaitForRecords(0), Records{});
      // The case "neither program nor script" holds the text "touch CANARY". Functions such as
      // execvp pass a file of unknown format to a shell, which would create this file.
      EXPECT_FALSE(sandbox::Exists(desktop.dir() / "CANARY"));
    }
  }
}

// GIO leaves out an application whose program is missing; the lists that
// still associate it with the scheme are read in every place GIO reads them.
TEST(ShellOpen, LeftOutHandlersAreFoundInTheAssociationLists) {
  // Used by five cases that differ only in where the list lies and in which desktop is current, so
  // a different code among them comes from the place and not from the contents.
  const std::string defaults = "[Default Applications]\nx-scheme-handler/http=gone.desktop\n";
  struct Case {
    const char* what;
    const char* list;      // under the desktop's folder; none when null
    std::string entries;   // of that list
    const char* desktops;  // XDG_CURRENT_DESKTOP, unset when null
    UINT expected;
  } cases[] = {
      {"the user's list", "config/mimeapps.list", defaults, nullptr, SE_ERR_FNF},
      {"the current desktop's list", "config/test-mimeapps.list", defaults, "Other:TEST",
       SE_ERR_FNF},
      {"another desktop's list", "config/test-mimeapps.list", defaults, "Other", SE_ERR_NOASSOC},
      {"the system's list", "sysconfig/mimeapps.list", defaults, nullptr, SE_ERR_FNF},
      {"an applications folder's list", "sysdata/applications/mimeapps.list", defaults, nullptr,
       SE_ERR_FNF},
      {"an added association", "data/applications/mimeapps.list",
       "[Added Associations]\nx-scheme-handler/http=other.desktop;gone.desktop;\n", nullptr,
       SE_ERR_FNF},
      {"a removed association", "config/mimeapps.list",
       "[Removed Associations]\nx-scheme-handler/http=gone.desktop\n", nullptr, SE_ERR_NOASSOC},
      {"an application not installed", "config/mimeapps.list",
       "[Default Applications]\nx-scheme-handler/http=other.desktop\n", nullptr, SE_ERR_NOASSOC},
      {"another scheme", "config/mimeapps.list",
       "[Default Applications]\nx-scheme-handler/https=gone.desktop\n", nullptr, SE_ERR_NOASSOC},
      {"no list, only the entry's types", nullptr, "", nullptr, SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Desktop desktop;
    // The entry is installed but its program is not created. The entry's own type line is not
    // enough to count as an association, as the case without a list shows with SE_ERR_NOASSOC.
    desktop.InstallApp("gone.desktop", sandbox::ExecQuote(desktop.dir() / "gone") + " %u",
                       "x-scheme-handler/http;");
    // The file's place is the variable under test. Where an entry in it ties gone.desktop to http
    // the code is 2 for the missing program, and otherwise 31.
    if (c.list) sandbox::WriteFile(desktop.dir() / c.list, c.entries);
    const auto child = RunOn(desktop, [&] {
      // Set in the child before its first shell call, so that it is in place when the lists are
      // looked up and ends with the child. The variable is a colon-separated list, and
      // "Other:TEST" must lead to test-mimeapps.list, with the name in lower case.
      if (c.desktops) setenv("XDG_CURRENT_DESKTOP", c.desktops, 1);
      return std::vector<std::string>{
          Code(ShellExecuteA(nullptr, "open", "http://example.com/", nullptr, nullptr, SW_SHOW))};
    });
    ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
    EXPECT_EQ(child.values, std::vector<std::string>{std::to_string(c.expected)});
  }
}

TEST(Registry, DefaultBrowserAndItsCommand) {
  const Desktop desktop;
  InstallRecorderBrowser(desktop);
  // A second application whose program path holds a blank and whose
  // command uses field codes that have no registry counterpart.
  const std::string browser = desktop.dir() / "my apps/browser";
  std::filesystem::create_directories(desktop.dir() / "my apps");
  // A link gives the recorder a second path, one with a blank in it, so the command read back has
  // to keep the quotes around the program.
  std::filesystem::create_symlink(sandbox::RecorderPath(), browser);
  // Traced to the expected command: %i, %k and %c vanish, 100%% becomes 100%, --file=%f becomes
  // --file=%1, and the lone %U becomes a quoted "%1". The title keeps its quotes because of the
  // blank in it.
  desktop.InstallApp(
      "fancy.desktop",
      sandbox::ExecQuote(browser) + " --new-window %i \"--title=A B\" 100%% --file=%f %U %k %c",
      "text/html;");
  // Key names are read in two spellings because registry lookups ignore case. The value for .htm
  // names the default application, and that name is then the first part of the command's key.
  const auto child = RunOn(desktop, [&] {
    return std::vector<std::string>{ReadKey(".htm"), ReadKey(".HTM"),
                                    ReadKey("recorder.desktop\\shell\\open\\command"),
                                    ReadKey("Recorder.Desktop\\Shell\\Open\\COMMAND"),
                                    ReadKey("fancy.desktop\\shell\\open\\command")};
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  const std::string recorderCommand = "\"" + sandbox::RecorderPath() + "\" \"%1\"";
  EXPECT_EQ(child.values,
            (std::vector<std::string>{
                "recorder.desktop", "recorder.desktop", recorderCommand, recorderCommand,
                "\"" + browser + "\" --new-window \"--title=A B\" 100% --file=%1 \"%1\""}));
}

TEST(Registry, KeysWithoutValuesMissingKeysAndSmallBuffers) {
  const Desktop desktop;
  InstallRecorderBrowser(desktop);
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> out;
    // All of these must end in "error 2". ReadKey gives the same text for a key that does not open
    // and for one without a default value, so the list covers both: parts of the path to a
    // command, unknown entries and verbs, a key below the command, and misplaced backslashes.
    for (const char* name :
         {"recorder.desktop", "recorder.desktop\\shell", "nosuch.desktop",
          "nosuch.desktop\\shell\\open\\command", "recorder.desktop\\shell\\print\\command",
          "recorder.desktop\\shell\\open\\command\\more",
          "recorder.desktop\\\\shell\\open\\command", ".txt", "\\.htm"}) {
      out.push_back(ReadKey(name));
    }
    // Opened directly and not through ReadKey, because the handle is needed for the several
    // queries that follow.
    HKEY key = nullptr;
    out.push_back(
        std::to_string(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, &key)));
    char buffer[32];
    // Filled once before the loop: the three short sizes must leave the marks alone, and the one
    // that fits comes last.
    std::memset(buffer, '#', sizeof buffer);
    // The value "recorder.desktop" needs 17 bytes with its null, so 16 is the largest size that
    // must still fail and 17 the smallest that works.
    for (LONG given : {0L, 5L, 16L, 17L}) {
      LONG size = given;
      const LONG result = RegQueryValueA(key, nullptr, buffer, &size);
      // All 17 bytes are taken by count and not up to a null, so the text shows both an untouched
      // buffer and the null that a full read writes.
      out.push_back(std::to_string(result) + " " + std::to_string(size) + " " +
                    std::string(buffer, 17));
    }
    LONG size = 3;
    // Without a buffer the call only asks for the size: it succeeds with 17, although the size
    // passed in was 3.
    const LONG sizeOnly = RegQueryValueA(key, "", nullptr, &size);
    out.push_back(std::to_string(sizeOnly) + " " + std::to_string(size));
    // A sub-key given to the query reads that key's value.
    HKEY root = nullptr;
    // A null sub-key opens HKEY_CLASSES_ROOT itself, which gives the query below a parent from
    // which to name .htm.
    RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_QUERY_VALUE, &root);
    size = sizeof buffer;
    const LONG viaSubKey = RegQueryValueA(root, ".htm", buffer, &size);
    out.push_back(std::to_string(viaSubKey) + " " + buffer);
    const LONG closedRoot = RegCloseKey(root);
    const LONG closedKey = RegCloseKey(key);
    // Two results in one string: "00" means that both handles were closed with ERROR_SUCCESS.
    out.push_back(std::to_string(closedRoot) + std::to_string(closedKey));
    return out;
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  const std::string untouched(17, '#');
  // 234 is ERROR_MORE_DATA, and with it the size comes back as the 17 bytes needed. The last
  // read's null is added apart, since a literal turned into a string would end before it.
  EXPECT_EQ(child.values, (std::vector<std::string>{
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "error 2",
                              "0",
                              "234 17 " + untouched,
                              "234 17 " + untouched,
                              "234 17 " + untouched,
                              std::string("0 17 recorder.desktop") + '\0',
                              "0 17",
                              "0 recorder.desktop",
                              "00",
                          }));
}

// The fallback's way: the registry command cut at its placeholder, then the
// target quoted so that it stays one argument.
std::string LineFromCommand(const std::string& command, const std::string& target) {
  // The cut falls before the placeholder's opening quote, so the program keeps its own quotes and
  // Quote supplies new ones for the target. The blank left in front of the cut and the one added
  // here separate arguments as one would. Without a placeholder, find returns npos, substr keeps
  // the whole command, and the target is appended.
  const std::size_t placeholder = command.find("\"%1\"");
  return command.substr(0, placeholder) + " " + command_line::Quote(target);
}

TEST(WinExecLaunch, RegistryCommandReachesTheProgramWithTheTargetWhole) {
  const Desktop desktop;
  InstallRecorderBrowser(desktop);
  // A blank, quotes and a final backslash in one target. Quote has to double that last backslash,
  // or it would escape the closing quote and the argument would run on.
  const std::string target = "http://example.com/a b?x=\"1\"\\";
  const auto child = RunOn(desktop, [&] {
    // The command is read in the child because it depends on the private desktop's entries.
    const std::string line =
        LineFromCommand(ReadKey("recorder.desktop\\shell\\open\\command"), target);
    return std::vector<std::string>{std::to_string(WinExec(line.c_str(), SW_SHOW))};
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  EXPECT_EQ(child.values, std::vector<std::string>{"33"});
  EXPECT_EQ(desktop.WaitForRecords(1), (Records{{target}}));
}

TEST(WinExecLaunch, ShellCharactersNeverReachAShell) {
  const Desktop desktop;
  InstallRecorderBrowser(desktop);
  const std::vector<std::string> targets = {
      "x; touch CANARY", "$(touch CANARY)", "`touch CANARY`",     "a && touch CANARY",
      "| touch CANARY",  "> CANARY",        "'; touch CANARY; '", "\"; touch CANARY; \"",
  };
  const std::vector<std::string> uris = {"http://example.com/;touch CANARY",
                                         "http://example.com/$(touch CANARY)",
                                         "http://example.com/`touch CANARY`"};
  const auto child = RunOn(desktop, [&] {
    std::vector<std::string> codes;
    // The path is quoted so that a blank in it cannot split the program's name, and the blank at
    // the end separates it from the target.
    const std::string program = "\"" + sandbox::RecorderPath() + "\" ";
    for (const std::string& t : targets) {
      codes.push_back(std::to_string(WinExec((program + command_line::Quote(t)).c_str(), SW_SHOW)));
    }
    // The same kind of text also goes through the default handler, which is a different way to a
    // program than WinExec.
    for (const std::string& u : uris) {
      codes.push_back(Code(ShellExecuteA(nullptr, "open", u.c_str(), nullptr, nullptr, SW_SHOW)));
    }
    return codes;
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  // Eight targets and three URIs: a launch is expected for all eleven, so refusing such text would
  // fail as well.
  EXPECT_EQ(child.values, std::vector<std::string>(targets.size() + uris.size(), "33"));
  Records expected;
  for (const std::string& t : targets) expected.push_back({t});
  for (const std::string& u : uris) expected.push_back({u});
  // Each text must arrive unchanged as a single argument, which shows that nothing expanded it or
  // split it on the way.
  EXPECT_EQ(Sorted(desktop.WaitForRecords(expected.size())), Sorted(expected));
  // A shell, had one run, would have made it by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(sandbox::Exists(desktop.dir() / "CANARY"));
}

TEST(WinExecLaunch, ResultCodes) {
  const Desktop desktop;
  const sandbox::TempDir bin;
  sandbox::WriteFile(bin / "plain.txt", "just text\n", 0644);
  sandbox::WriteFile(bin / "garbage", "not a program\n", 0755);
  // An empty file without execute permission, in the folder that comes first on PATH. The search
  // has to pass over it to the link of the same name in "later".
  sandbox::WriteFile(bin / "shadowed", "", 0644);
  std::filesystem::create_directories(bin / "folder");
  std::filesystem::create_directories(bin / "later");
  std::filesystem::create_symlink(sandbox::RecorderPath(), bin / "later/shadowed");
  std::filesystem::create_symlink(sandbox::RecorderPath(), bin / "recorder link");
  struct Case {
    std::string line;
    UINT expected;
  } cases[] = {
      {"", 2},
      {"   ", 2},
      {"\"\" x", 2},
      {bin / "missing", 2},
      {bin / "missing/deeper", 2},
      {"tessello-no-such-program-here", 2},
      {bin / "plain.txt", 11},
      {"plain.txt", 11},  // found on PATH but not executable
      {bin / "garbage", 11},
      {bin / "folder", 11},
      {"\"" + (bin / "recorder link") + "\" one \"two three\"", 33},
      {"shadowed from-path", 33},  // the executable match further along PATH
  };
  const auto child = RunOn(desktop, [&] {
    // PATH is replaced and not extended, so that bare names can be found only in these two
    // folders. The setting ends with the child.
    setenv("PATH", (bin.path() + ":" + (bin / "later")).c_str(), 1);
    std::vector<std::string> codes;
    for (const Case& c : cases) codes.push_back(std::to_string(WinExec(c.line.c_str(), SW_SHOW)));
    // The null line cannot be a case, as the table holds strings. Its code is added last, which is
    // why one value more than the cases is expected.
    codes.push_back(std::to_string(WinExec(nullptr, SW_SHOW)));
    return codes;
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  ASSERT_EQ(child.values.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // 2 is for a program that is not found and 11 for something found that cannot be run. Thus
    // plain.txt gives 11 here, while ShellExecuteA reports a handler without execute permission as
    // SE_ERR_ACCESSDENIED.
    EXPECT_EQ(child.values[i], std::to_string(cases[i].expected)) << cases[i].line;
  }
  EXPECT_EQ(child.values.back(), "2");
  // Records hold the arguments without the program's name. Only the last two cases start anything,
  // hence two records.
  EXPECT_EQ(Sorted(desktop.WaitForRecords(2)), Sorted({{"one", "two three"}, {"from-path"}}));
}

TEST(WinExecLaunch, StartedProgramsAreReaped) {
  const Desktop desktop;
  const auto child = RunOn(desktop, [&] {
    const std::string line = "\"" + sandbox::RecorderPath() + "\" run";
    for (int i = 0; i < 5; ++i) {
      // Trouble is returned as a word, so the comparison in the parent shows which step failed.
      if (WinExec(line.c_str(), SW_SHOW) != 33) return std::vector<std::string>{"failed"};
    }
    // The records must be in before looking for zombies: a program that is still running is not
    // one, so an earlier look could find none with nothing reaped yet.
    if (desktop.WaitForRecords(5).size() != 5) return std::vector<std::string>{"no records"};
    // The recorders have written and are ending; give reaping a bounded time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sandbox::HasZombieChild() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Looked at once more, because the loop also ends when the five seconds are over.
    return std::vector<std::string>{sandbox::HasZombieChild() ? "zombie left" : "all reaped"};
  });
  ASSERT_TRUE(child.exitedNormally && child.exitCode == 0) << "exit code " << child.exitCode;
  EXPECT_EQ(child.values, std::vector<std::string>{"all reaped"});
}

}  // namespace
