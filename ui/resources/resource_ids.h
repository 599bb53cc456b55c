// Resource identifiers shared by tintora.rc and the code that loads them.
// Plain #defines: windres reads this file too.
#pragma once

// The program file's icon; the lowest-numbered icon is the one Explorer shows.
#define IDI_APPICON 1

// Two of the embedded pictures, as raw bytes (RCDATA); the third, the icon,
// is the program file's icon above.
#define IDR_EYEDROPPER_CURSOR 101
#define IDR_BLANK_PICTURE 102
