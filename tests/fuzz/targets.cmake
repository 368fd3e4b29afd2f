# The fuzz targets: one <name>.cpp each, with seeds in corpus/<name> and every
# input that ever failed in reproducers/<name>.
set(VELMORA_FUZZ_TARGETS
  snapshot_fuzz match_fuzz lan_line_fuzz bowler_import_fuzz backup_fuzz
  provisioning_package_fuzz date_fuzz stored_rows_fuzz http_head_fuzz)
