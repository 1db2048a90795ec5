#pragma once

// The system's headers, all here, then without the macros that would rename our own names
// (CreateFont would become CreateFontW in one file and not in another).
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <wincodec.h>

#undef CreateFont
#undef DrawTextEx
#undef FormatMessage
#undef LoadIcon
#undef small
// Ours (platform/CodePage.h) have the same values.
#undef CP_UTF8
#undef CP_SYMBOL
#undef interface
