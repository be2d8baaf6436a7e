# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE): the Debian packages install under
# /usr, the archives hold lib/ and include/ at their top.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
