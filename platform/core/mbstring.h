// The C run-time's case-insensitive comparison and substring search on
// single-byte strings. Letters fold by ASCII rules; other bytes compare as
// unsigned values.
#pragma once

// Negative, zero or positive as a sorts before, equal to or after b, ignoring case.
// A string that is a prefix of another sorts first.
int _mbsicmp(const unsigned char* a, const unsigned char* b);
// The first occurrence of needle in haystack, or null. An empty needle is found at the start.
const unsigned char* _mbsstr(const unsigned char* haystack, const unsigned char* needle);
