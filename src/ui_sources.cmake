# UI layer: screens, widgets, theme, localisation. One file per line, sorted.
set(VELMORA_UI_SOURCES
  screens/main_window.cpp
  screens/main_window.h
  theme/hct.cpp
  theme/hct.h
  theme/material_scheme.cpp
  theme/material_scheme.h
  theme/tonal_palette.h
  widgets/file_dialogs.cpp
  widgets/file_dialogs.h
  widgets/pdf_print_service.cpp
  widgets/pdf_print_service.h
)
