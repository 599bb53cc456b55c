// Resources of the pictures tests only. Plain #defines: windres reads this too.
#pragma once

// ui/resources/app.ico as it is in the sources, as raw bytes (RCDATA).
#define IDR_TEST_APP_ICON_FILE 901
