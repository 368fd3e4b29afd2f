# State layer: the application store. One file per line, sorted.
set(VELMORA_STATE_SOURCES
  state/device_pairing.cpp
  state/device_pairing.h
)
