# Shared by the test and run commands: a private Xvfb display and the
# project's private Wine prefix (never the user's ~/.wine).
TINTORA_ROOT=${TINTORA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# A prefix of one's own may be given; otherwise each build and purpose (the
# tests of a build, the bench, the demo...) has one prefix, kept and reused
# whatever display is free: a prefix takes about 1.3 GB. scripts/clean
# removes them.
TINTORA_PREFIX_GIVEN=${TINTORA_WINEPREFIX:+1}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The display's resource database, as a desktop session has (see the file).
export XENVIRONMENT=$TINTORA_ROOT/scripts/lib/x-resources
XVFB_PID=

# start_private_display [NAME]: NAME (default "wine") names the prefix, one
# per build and purpose, such as the two architectures' test runs.
start_private_display() {
  local n name=${1:-wine}
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      [ -n "$TINTORA_PREFIX_GIVEN" ] || export TINTORA_WINEPREFIX=$TINTORA_ROOT/build/wine-prefix-$name
      export WINEPREFIX=$TINTORA_WINEPREFIX
      return 0
    fi
  done
  echo "session: no free X display" >&2
  return 1
}

stop_private_display() {
  # Wine's server outlives its programs for a while; end it with the display.
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  return 0
}

# wine64_in_prefix ARGS...: Wine's 64-bit loader in $WINEPREFIX, at fixed
# addresses as every Wine start of the project (see scripts/wine-run).
wine64_in_prefix() {
  TINTORA_WINEPREFIX=$WINEPREFIX "$TINTORA_ROOT/scripts/wine-run" /usr/lib/wine/wine64 "$@"
}

prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "session: creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine64_in_prefix wineboot -i >/dev/null 2>&1
  fi
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  # Debian's Wine does not find the fonts it ships in /usr/share/wine/fonts;
  # without Marlett the caption buttons show the letters 0, 1 and r.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ] && [ -f /usr/share/wine/fonts/marlett.ttf ]; then
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
  fi
  link_cjk_font
}

# Xvfb runs no window manager, and Wine's X11 driver, in its default managed
# mode, waits 2 s at every hide or destruction of a top-level window for the
# manager to mark it withdrawn ("wait_for_withdrawn_state ... wait timed
# out"). The unit tests, whose windows stand on the display itself, spent
# three quarters of their time there. Unmanaged, Wine places, stacks and
# activates the windows itself, as Windows does; the end-to-end tests' windows
# live in Wine's own virtual desktop either way. The setting stays in the
# prefix.
let_wine_manage_windows() {
  grep -q '^"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null && return 0
  if ! wine64_in_prefix reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1; then
    echo "session: Wine keeps managing windows for a window manager in $WINEPREFIX (reg add failed): each hidden window costs 2 s" >&2
  fi
  /usr/lib/wine/wineserver -w 2>/dev/null || true
}

# Wine's UI font (its Tahoma, which menus and message boxes use) has no CJK
# glyphs, so the tray menu and the second copy's box showed empty boxes for
# the Chinese texts. Windows links its UI fonts to a CJK font for such
# characters (FontLink\SystemLink); the prefix links them to the installed
# WenQuanYi Micro Hei (scripts/lib/cjk-font-link.reg), at every preparation:
# Wine rewrites the links of its UI fonts when the locale's code page
# changes, so the link is made in the locale of the programs that follow
# (the e2e harness makes it again for each desktop, in the desktop's locale).
CJK_FONT_FILE=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
link_cjk_font() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  [ -f "$CJK_FONT_FILE" ] && [ -d "$fonts" ] || return 0
  [ -f "$fonts/wqy-microhei.ttc" ] || cp "$CJK_FONT_FILE" "$fonts/"
  wine64_in_prefix reg import "$(winepath_of "$TINTORA_ROOT/scripts/lib/cjk-font-link.reg")" >/dev/null 2>&1
  /usr/lib/wine/wineserver -w 2>/dev/null || true
}

# 32-bit Wine can run the i686 build here: the kernel runs 32-bit code and
# setup installed wine32. Says why not on standard output when it cannot.
wine32_usable() {
  if ! "$TINTORA_ROOT/scripts/lib/kernel-runs-32bit"; then
    echo "this kernel runs no 32-bit code, so 32-bit Wine cannot start here"
    return 1
  fi
  if [ ! -x /usr/lib/wine/wine ]; then
    echo "32-bit Wine (wine32:i386) is not installed"
    return 1
  fi
}

# A Unix path as Wine sees it through its Z: drive.
winepath_of() {
  local absolute
  absolute=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  echo "Z:${absolute//\//\\}"
}

