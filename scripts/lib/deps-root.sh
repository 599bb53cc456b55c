# Where scripts/setup puts the static zlib and libpng of each MinGW target and
# the tools it fetches from a registry (cmake/deps-root.cmake says the same
# to CMake). Sourced by scripts/setup and scripts/build.
DEPS_ROOT=${TINTORA_DEPS:-/opt/tintora-deps}
