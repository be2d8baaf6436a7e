# Read by cpack once per generator (CPACK_PROJECT_CONFIG_FILE): the Debian packages install under
# /usr, one package per component, without the archive's top files; the archive holds everything
# under its own top folder.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_COMPONENTS_ALL Runtime Development Tools)
else()
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
