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
# Written last when the root is made, with what went into it; a root without
# it (an interrupted making) or with another list is made again.
TEST_ROOT_STAMP=.tintora-test-root
