/*
 * Holds the patterns that FormatMessage fills, one constant per failure or notice. An argument
 * list must follow each pattern's placeholders in order: text for %s, a number for %d and an
 * address for %p.
 */
#pragma once

// The fixed message patterns of the launcher's failures, in one place.
namespace Messages {
inline constexpr const char* SFOpenError = "Cannot open file %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SJpegCmyk =
    "JPEG image in CMYK colours cannot be shown; save it in RGB colours";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
// Two numbers: first the file's size, then the limit.
inline constexpr const char* SIconTooLarge = "Icon file is too large (%d bytes; the limit is %d)";
// A number, the code, then its text on a line of its own.
inline constexpr const char* SWin32Error = "Win32 Error.  Code: %d.\n%s";
inline constexpr const char* SOutOfResources = "Out of system resources";
inline constexpr const char* SOutOfMemory = "Out of memory";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SNoTimers = "Not enough timers available";
inline constexpr const char* SApplicationError = "Application Error";
// Five arguments in order: two texts, an address, then two texts joined with nothing between them
// after the line break.
inline constexpr const char* SException = "Exception %s in module %s at %p.\n%s%s";
inline constexpr const char* SNoDisplay = "Cannot open the display: %s";
// Notices of a launch that the desktop would refuse without a word.
inline constexpr const char* SLaunchFileMissing = "The file %s cannot be found.";
inline constexpr const char* SLaunchNotOpened = "Nothing on this system could open %s.";
inline constexpr const char* SLaunchWindowsProgram =
    "This entry is a Windows program (%s), and nothing on this system can start it.";
}  // namespace Messages
