// The version information block. CMake reads the file version below as the
// project's version, so there is one place to change it.
#pragma once

#define TESSELLO_FILE_VERSION 1, 1, 0, 1
#define TESSELLO_PRODUCT_VERSION 1, 0, 0, 1

struct VersionEntry {
  const char* key;
  const char* value;
};

// Language 0x0409 (English, United States) in code page 1200, block "040904b0".
constexpr unsigned kVersionLanguage = 0x0409;
constexpr unsigned kVersionCodePage = 1200;
constexpr const char* kVersionBlock = "040904b0";

constexpr VersionEntry kVersionStrings[] = {
    {"Comments", ""},
    {"CompanyName", ""},
    {"FileDescription", "TesselloDemo MFC Application"},
    {"FileVersion", "1, 1, 0, 1"},
    {"InternalName", "TesselloDemo"},
    {"LegalCopyright", "Copyright (C) 2026"},
    {"LegalTrademarks", ""},
    {"OriginalFilename", "TesselloDemo.EXE"},
    {"PrivateBuild", ""},
    {"ProductName", "TesselloDemo Application"},
    {"ProductVersion", "1, 0, 0, 1"},
    {"SpecialBuild", ""},
};
