/* Temporary folders for the C suite, the one place of operating-system calls in it. */
#ifndef EXPERIMENTATION_TESTS_CAPI_TEMP_FOLDER_H
#define EXPERIMENTATION_TESTS_CAPI_TEMP_FOLDER_H

#include <stddef.h>

/* Creates a fresh folder under the system's temporary directory and writes its path, with a trailing
   separator (a database-directory prefix), to prefix. Returns 0 on success. */
int temp_folder_create(char* prefix, size_t size);
/* Removes the folder and the files in it. */
void temp_folder_remove(const char* prefix);
/* Writes to path the one file in the folder (the database the SDK made); returns 0 when there is one. */
int temp_folder_only_file(const char* prefix, char* path, size_t size);

#endif
