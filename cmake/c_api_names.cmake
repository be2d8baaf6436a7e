# experimentation_c_api_names(<header> <variable>): the names of the functions that the C header
# declares (every "EXPERIMENTATION_CALL name(" that is not a callback member), sorted. The export
# checks require each of them, so the header is the one list of the C interface.
function(experimentation_c_api_names header variable)
  file(READ ${header} text)
  string(REGEX MATCHALL "EXPERIMENTATION_CALL[ \t\r\n]+experimentation_[a-z0-9_]+[ \t\r\n]*\\(" matches "${text}")
  set(names)
  foreach(match IN LISTS matches)
    string(REGEX REPLACE "^EXPERIMENTATION_CALL[ \t\r\n]+(experimentation_[a-z0-9_]+).*$" "\\1" name "${match}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  if(NOT names)
    message(FATAL_ERROR "${header} declares no function")
  endif()
  set(${variable} ${names} PARENT_SCOPE)
endfunction()
