# Where the Debian 13 root for the tests under Wine 10 lives, and what it
# holds. Sourced by scripts/setup (which makes it) and scripts/lib/in-root
# (which runs commands in it).

# Outside the checkout, so that every clone shares it; TINTORA_TEST_ROOT moves it.
TEST_ROOT=${TINTORA_TEST_ROOT:-/opt/tintora-debian13}
TEST_ROOT_SUITE=trixie
# Wine 10 and an X server whose dummy driver gives several monitors, with
# what the tests drive and read them with.
TEST_ROOT_PACKAGES=(
  wine wine64 xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils x11-utils
  xdotool xclip imagemagick fonts-wine fonts-wqy-microhei python3 procps
)
# Written last when the root is made: its first line says what went into it
# (a root without it, an interrupted making, or with another list is made
# again); the lines after it, the installed versions of Wine, 32-bit Wine and
# the X dummy driver, so that two machines know when they test on different
# point releases.
TEST_ROOT_STAMP=.tintora-test-root
TEST_ROOT_VERSIONED=(wine64 wine32 xserver-xorg-video-dummy)

# Commands run in the root as root: where the caller is not, through sudo,
# which must not ask for a password (the tests run unattended).
# test_root_why_unusable prints why it cannot be done here, or fails.
test_root_why_unusable() {
  [ "$(id -u)" = 0 ] && return 1
  sudo -n true 2>/dev/null && return 1
  echo "the test root needs root, and this user is not root and has no sudo that runs without a password"
}
