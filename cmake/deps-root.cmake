# Where scripts/setup puts the static libpng of each MinGW target and the
# tools the tests fetch from a registry: TINTORA_DEPS, /opt/tintora-deps
# unless set.
if(DEFINED ENV{TINTORA_DEPS})
  set(TINTORA_DEPS $ENV{TINTORA_DEPS})
else()
  set(TINTORA_DEPS /opt/tintora-deps)
endif()
