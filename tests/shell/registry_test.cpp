// Registry view errors that need no desktop: handles, roots and access.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/shell/shell.h"

namespace {

// Turns a plain number into a handle, giving the tests values that no open call has returned.
HKEY MadeUpKey(std::uintptr_t value) { return reinterpret_cast<HKEY>(value); }

// Each case is refused either for its root or for its access mask; query access combined with a
// further right is refused as well.
TEST(RegistryHandles, OnlyTheClassesRootAndIssuedKeys) {
  HKEY key = MadeUpKey(1);
  struct Case {
    HKEY root;
    DWORD access;
    LONG expected;
  } cases[] = {
      {MadeUpKey(0x80000001u), KEY_QUERY_VALUE, ERROR_INVALID_HANDLE},  // the user's root
      {MadeUpKey(0x80000002u), KEY_QUERY_VALUE, ERROR_INVALID_HANDLE},
      {nullptr, KEY_QUERY_VALUE, ERROR_INVALID_HANDLE},
      {MadeUpKey(0x1000), KEY_QUERY_VALUE, ERROR_INVALID_HANDLE},  // never issued
      {HKEY_CLASSES_ROOT, 0, ERROR_ACCESS_DENIED},
      {HKEY_CLASSES_ROOT, 0x0002 /*set value*/, ERROR_ACCESS_DENIED},
      {HKEY_CLASSES_ROOT, KEY_QUERY_VALUE | 0x0004 /*create sub-key*/, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    // Reset to a non-null value before each call, so the null check below shows that this failed
    // call cleared the key, not an earlier one.
    key = MadeUpKey(1);
    EXPECT_EQ(RegOpenKeyExA(c.root, ".htm", 0, c.access, &key), c.expected)
        << reinterpret_cast<std::uintptr_t>(c.root) << " " << c.access;
    EXPECT_EQ(key, nullptr);
  }
  // Root, name and access are all valid here, which leaves the null result pointer as the only
  // cause of the error.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".htm", 0, KEY_QUERY_VALUE, nullptr),
            ERROR_INVALID_PARAMETER);
}

// Follows one key through open, query, close and use after close; the order matters, since the
// later checks need the same handle value to have gone stale.
TEST(RegistryHandles, ClosedKeysAreGone) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  ASSERT_NE(key, nullptr);
  EXPECT_NE(key, HKEY_CLASSES_ROOT);
  // Filled beforehand so that a failed query can be seen to leave the caller's buffer alone.
  char value[8] = "keep";
  LONG size = sizeof value;
  // The root has no default value.
  EXPECT_EQ(RegQueryValueA(key, nullptr, value, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(value, "keep");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueA(key, nullptr, value, &size), ERROR_INVALID_HANDLE);
  HKEY child = nullptr;
  // A closed key is refused as a parent too, not just for queries and a second close.
  EXPECT_EQ(RegOpenKeyExA(key, "x", 0, KEY_QUERY_VALUE, &child), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(MadeUpKey(0x12345)), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);

  HKEY again = nullptr;
  // The root still opens after being closed above, and a null sub-key name works like the empty
  // one.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_QUERY_VALUE, &again), ERROR_SUCCESS);
  EXPECT_NE(again, key);  // handles are not reused
  EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
}

}  // namespace
