// The Windows directory, the help viewer module and cursor handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/shell/shell.h"
#include "tests/shell/sandbox.h"

namespace {

// Sets or clears TESSELLO_WINDOWS_DIR for one test and puts it back after.
class WindowsDirSetting {
 public:
  // Null clears the variable, while "" sets it to an empty value; the tests need the two apart.
  explicit WindowsDirSetting(const char* value) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv("TESSELLO_WINDOWS_DIR")) m_old = old, m_had = true;
    if (value) {
      setenv("TESSELLO_WINDOWS_DIR", value, 1);
    } else {
      unsetenv("TESSELLO_WINDOWS_DIR");
    }
  }
  ~WindowsDirSetting() {
    if (m_had) {
      setenv("TESSELLO_WINDOWS_DIR", m_old.c_str(), 1);
    } else {
      unsetenv("TESSELLO_WINDOWS_DIR");
    }
  }

 private:
  std::string m_old;
  // Tells a variable that was not set from one that was set but empty; m_old is empty in both
  // cases, and only the first must be unset again.
  bool m_had = false;
};

std::string WindowsDirectory() {
  char buffer[MAX_PATH];
  const UINT length = GetWindowsDirectoryA(buffer, MAX_PATH);
  // A result of MAX_PATH or more would mean that the path did not fit. These are EXPECT checks
  // because the ASSERT macros return without a value and cannot be used in a function that returns
  // a string.
  EXPECT_LT(length, MAX_PATH);
  EXPECT_EQ(length, std::strlen(buffer));
  return buffer;
}

TEST(WindowsDirectory, SettingOrBuiltIn) {
  {
    const WindowsDirSetting unset(nullptr);
    EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS");
  }
  {
    // An empty setting counts as none, so the built-in directory is expected again.
    const WindowsDirSetting empty("");
    EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS");
  }
  {
    const WindowsDirSetting set("/opt/some where");
    EXPECT_EQ(WindowsDirectory(), "/opt/some where");
  }
}

TEST(WindowsDirectory, SmallBufferGetsTheSizeNeededAndStaysUntouched) {
  const WindowsDirSetting set("/abc");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  struct Case {
    UINT size;
    UINT result;
  } cases[] = {{0, 5}, {3, 5}, {4, 5}, {5, 4}, {8, 4}};
  for (const Case& c : cases) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(GetWindowsDirectoryA(buffer, c.size), c.result) << "size " << c.size;
    // A result larger than the size given is how a caller tells that nothing was copied.
    if (c.result > c.size) {
      EXPECT_EQ(buffer[0], '#') << "size " << c.size;
    } else {
      EXPECT_STREQ(buffer, "/abc");
    }
  }
  // A null buffer gets the size needed, however large the size passed with it.
  EXPECT_EQ(GetWindowsDirectoryA(nullptr, 100), 5u);
}

TEST(HelpViewerModule, LoadsFromTheBuiltInFolderOrAFolderHoldingTheFile) {
  const sandbox::TempDir holding, empty;
  // The name is in capitals while the paths below ask for winhlp32.exe, so the search in a real
  // folder has to ignore case. The text inside does not matter.
  sandbox::WriteFile(holding / "WINHLP32.EXE", "not really a program");
  // This file exists and still must not load: the file name decides, not only its presence.
  sandbox::WriteFile(empty / "other.exe", "");
  struct Case {
    std::string path;
    bool loads;
  } cases[] = {
      {"C:\\WINDOWS\\winhlp32.exe", true},
      {"c:\\windows\\WinHlp32.EXE", true},
      {"C:/WINDOWS/winhlp32.exe", true},
      {holding.path() + "\\winhlp32.exe", true},
      {holding.path() + "/winhlp32.exe", true},
      {empty.path() + "\\winhlp32.exe", false},
      {empty.path() + "\\other.exe", false},
      {"C:\\WINDOWS\\notepad.exe", false},
      {"C:\\WINDOWS\\SYSTEM\\winhlp32.exe", false},
      {holding.path() + "/missing/winhlp32.exe", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const HMODULE module = LoadLibraryA(c.path.c_str());
    EXPECT_EQ(module != nullptr, c.loads) << c.path;
    if (module) {
      // Released at once, so that no count from this test is left for IsCountedAndReleased, which
      // relies on its last release really unloading the module.
      EXPECT_TRUE(FreeLibrary(module));
    }
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

// The control's way to its hand cursor: the Windows directory, the module
// in it, cursor 106, a copy, the module released.
const char* HandCursorShapeFromWindowsDirectory() {
  char dir[MAX_PATH];
  GetWindowsDirectoryA(dir, MAX_PATH);
  const std::string path = std::string(dir) + "\\winhlp32.exe";
  const HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return nullptr;
  // The copy has to be made before the module is released, since the loaded cursor goes with the
  // module.
  const HCURSOR copy = CopyIcon(LoadCursorA(module, MAKEINTRESOURCEA(106)));
  FreeLibrary(module);
  // The name is asked for while the copy is alive, as a destroyed cursor has none. The pointer is
  // returned after DestroyCursor, so the text must not belong to the cursor.
  const char* shape = CursorShapeName(copy);
  DestroyCursor(copy);
  return shape;
}

TEST(HelpViewerModule, FollowsTheWindowsDirectorySetting) {
  const sandbox::TempDir holding, empty, folderOnly;
  sandbox::WriteFile(holding / "WinHlp32.exe", "");
  std::filesystem::create_directories(folderOnly / "winhlp32.exe");
  struct Case {
    const char* setting;
    const char* shape;
  } cases[] = {
      {nullptr, "pointer"},
      {holding.path().c_str(), "pointer"},
      {empty.path().c_str(), nullptr},
      {folderOnly.path().c_str(), nullptr},  // a folder of that name is no module
      {"/tessello/no/such/folder", nullptr},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the earlier setting is back before the next case begins.
    const WindowsDirSetting setting(c.setting);
    const char* shape = HandCursorShapeFromWindowsDirectory();
    // EXPECT_STREQ takes two null pointers as equal, so cases without a module need no branch of
    // their own.
    EXPECT_STREQ(shape, c.shape) << (c.setting ? c.setting : "(unset)");
  }
}

TEST(HelpViewerModule, IsCountedAndReleased) {
  const HMODULE first = LoadLibraryA("C:\\WINDOWS\\winhlp32.exe");
  const HMODULE second = LoadLibraryA("C:\\WINDOWS\\winhlp32.exe");
  ASSERT_NE(first, nullptr);
  // Loading again gives the same handle and raises its count, so two releases are needed and a
  // third must fail.
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(LoadCursorA(first, MAKEINTRESOURCEA(106)), nullptr);  // still loaded once
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_FALSE(FreeLibrary(second));
  // The handle is stale by now and has to be refused, not followed.
  EXPECT_EQ(LoadCursorA(first, MAKEINTRESOURCEA(106)), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

TEST(Cursors, HandFromTheHelpViewerAndStandardOnes) {
  const HMODULE module = LoadLibraryA("C:\\WINDOWS\\winhlp32.exe");
  ASSERT_NE(module, nullptr);
  struct Case {
    HINSTANCE module;
    LPCSTR name;
    const char* shape;  // null: no cursor
  } cases[] = {
      {module, MAKEINTRESOURCEA(106), "pointer"},
      {module, MAKEINTRESOURCEA(105), nullptr},
      {module, IDC_ARROW, nullptr},
      {nullptr, IDC_ARROW, "default"},
      {nullptr, IDC_HAND, "pointer"},
      {nullptr, IDC_IBEAM, "text"},
      {nullptr, MAKEINTRESOURCEA(106), nullptr},
      {reinterpret_cast<HINSTANCE>(std::uintptr_t{0x1234}), MAKEINTRESOURCEA(106), nullptr},
  };
  for (const Case& c : cases) {
    const HCURSOR cursor = LoadCursorA(c.module, c.name);
    // The name is a small number in a pointer's type. Streaming it as text would read from that
    // address, so the number is printed instead.
    const std::uintptr_t id = reinterpret_cast<std::uintptr_t>(c.name);
    if (!c.shape) {
      EXPECT_EQ(cursor, nullptr) << id;
    } else {
      EXPECT_STREQ(CursorShapeName(cursor), c.shape) << id;
    }
  }
  // Only now, because the cases above use the module's handle.
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Cursors, CopyOutlivesTheModuleAndIsOwned) {
  const HMODULE module = LoadLibraryA("C:\\WINDOWS\\winhlp32.exe");
  const HCURSOR loaded = LoadCursorA(module, MAKEINTRESOURCEA(106));
  const HCURSOR copy = CopyIcon(loaded);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, loaded);
  EXPECT_TRUE(FreeLibrary(module));
  // The module's own cursor went with it; the copy is independent.
  EXPECT_EQ(CursorShapeName(loaded), nullptr);
  EXPECT_STREQ(CursorShapeName(copy), "pointer");
  EXPECT_EQ(CopyIcon(loaded), nullptr);

  // A copy of a copy stands on its own too: it keeps its shape after the first is destroyed, and
  // destroying a handle twice fails the second time.
  const HICON second = CopyIcon(copy);
  EXPECT_TRUE(DestroyCursor(copy));
  EXPECT_EQ(CursorShapeName(copy), nullptr);
  EXPECT_FALSE(DestroyCursor(copy));
  EXPECT_STREQ(CursorShapeName(second), "pointer");
  EXPECT_TRUE(DestroyIcon(second));
  EXPECT_EQ(CursorShapeName(second), nullptr);
  EXPECT_EQ(CursorShapeName(nullptr), nullptr);
}

TEST(Cursors, SharedStandardCursorIsNotTheCallersToDestroy) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // Repeated loads share one handle, so destroying it for one caller would take it from the
  // others. The call must fail and leave the shape readable.
  EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
  EXPECT_FALSE(DestroyCursor(arrow));
  EXPECT_STREQ(CursorShapeName(arrow), "default");
  // A copy of the shared cursor belongs to the caller and can be destroyed without touching the
  // original.
  const HCURSOR copy = CopyIcon(arrow);
  EXPECT_STREQ(CursorShapeName(copy), "default");
  EXPECT_TRUE(DestroyCursor(copy));
  EXPECT_STREQ(CursorShapeName(arrow), "default");
}

TEST(KernelStrings, CopyAppendLength) {
  char buffer[32] = "old";
  EXPECT_EQ(lstrcpyA(buffer, "abc"), buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(lstrcatA(buffer, "\\shell"), buffer);
  EXPECT_STREQ(buffer, "abc\\shell");
  EXPECT_EQ(lstrcatA(buffer, ""), buffer);
  EXPECT_STREQ(buffer, "abc\\shell");
  // "abc", one backslash and "shell" make 3 + 1 + 5 = 9 characters, without the null.
  EXPECT_EQ(lstrlenA(buffer), 9);
  EXPECT_EQ(lstrlenA(""), 0);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  // A null on either side gives null back, and the check at the end shows that the buffer kept its
  // text.
  EXPECT_EQ(lstrcpyA(buffer, nullptr), nullptr);
  EXPECT_EQ(lstrcatA(nullptr, "x"), nullptr);
  EXPECT_STREQ(buffer, "abc\\shell");
}

}  // namespace
