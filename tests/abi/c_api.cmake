# The C interface: exactly the functions that experimentation.h declares, and the types of that header.
include(${SOURCE_DIR}/cmake/c_api_names.cmake)
set(ABI_HEADERS include/experimentation/experimentation.h)
experimentation_c_api_names(${SOURCE_DIR}/${ABI_HEADERS} ABI_SYMBOLS)
