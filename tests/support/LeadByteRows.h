#pragma once

// Bytes that do and do not start a double-byte character, in several code pages; every
// system's host answers alike. 0x5C, the backslash, is a second byte in code page 932.
struct LeadByteRow {
  int CodePage;
  unsigned char Byte;
  bool Lead;
};

inline constexpr LeadByteRow LeadByteRows[] = {
    {932, 0x81, true},    {932, 0x83, true},   {932, 0x9F, true},   {932, 0xE0, true},
    {932, 0xFC, true},    {932, 0x5C, false},  {932, 0x41, false},  {932, 0xA0, false},
    {932, 0xB1, false},   {932, 0xFD, false},  {936, 0x81, true},   {936, 0xFE, true},
    {936, 0x41, false},   {949, 0x81, true},   {949, 0xB0, true},   {950, 0xA4, true},
    {950, 0x41, false},   {1252, 0x83, false}, {1251, 0xC0, false}, {65001, 0xC3, false},
    {65001, 0xE3, false}, {42, 0x83, false},
};
