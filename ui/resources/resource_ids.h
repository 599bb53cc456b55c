// Resource identifiers shared by tintora.rc and the code that loads them.
// Plain #defines: windres reads this file too.
#pragma once

// The program file's icon; the lowest-numbered icon is the one Explorer shows.
#define IDI_APPICON 1

// The three embedded pictures, as raw bytes (RCDATA).
#define IDR_EYEDROPPER_CURSOR 101
#define IDR_BLANK_PICTURE 102
#define IDR_APP_ICON 103
