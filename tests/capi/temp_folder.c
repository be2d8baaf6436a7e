#if !defined(_WIN32)
#define _POSIX_C_SOURCE 200809L
#endif

#include "temp_folder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>

int temp_folder_create(char* prefix, size_t size) {
    static unsigned counter = 0;
    char base[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, base);
    if (length == 0 || length >= MAX_PATH) return 1;
    for (;;) {
        if ((size_t)snprintf(prefix, size, "%sexperimentation-c-%lu-%u", base,
                             (unsigned long)GetCurrentProcessId(), counter++) >= size - 1)
            return 1;
        if (CreateDirectoryA(prefix, NULL)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return 1;
    }
    strcat(prefix, "\\");
    return 0;
}

void temp_folder_remove(const char* prefix) {
    char pattern[MAX_PATH + 2], path[2 * MAX_PATH];
    WIN32_FIND_DATAA entry;
    HANDLE find;
    snprintf(pattern, sizeof pattern, "%s*", prefix);
    find = FindFirstFileA(pattern, &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0) continue;
            snprintf(path, sizeof path, "%s%s", prefix, entry.cFileName);
            DeleteFileA(path);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryA(prefix);
}

int temp_folder_only_file(const char* prefix, char* path, size_t size) {
    char pattern[MAX_PATH + 2];
    WIN32_FIND_DATAA entry;
    HANDLE find;
    int found = 0;
    snprintf(pattern, sizeof pattern, "%s*", prefix);
    find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        if (strcmp(entry.cFileName, ".") == 0 || strcmp(entry.cFileName, "..") == 0) continue;
        snprintf(path, size, "%s%s", prefix, entry.cFileName);
        ++found;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return found == 1 ? 0 : 1;
}

#else
#include <dirent.h>
#include <unistd.h>

int temp_folder_create(char* prefix, size_t size) {
    const char* base = getenv("TMPDIR");
    if (base == NULL || base[0] == '\0') base = "/tmp";
    if ((size_t)snprintf(prefix, size, "%s/experimentation-c-XXXXXX", base) >= size - 1) return 1;
    if (mkdtemp(prefix) == NULL) return 1;
    strcat(prefix, "/");
    return 0;
}

void temp_folder_remove(const char* prefix) {
    char path[4096];
    DIR* folder = opendir(prefix);
    if (folder != NULL) {
        struct dirent* entry;
        while ((entry = readdir(folder)) != NULL) {
            if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
            snprintf(path, sizeof path, "%s%s", prefix, entry->d_name);
            unlink(path);
        }
        closedir(folder);
    }
    rmdir(prefix);
}

int temp_folder_only_file(const char* prefix, char* path, size_t size) {
    DIR* folder = opendir(prefix);
    struct dirent* entry;
    int found = 0;
    if (folder == NULL) return 1;
    while ((entry = readdir(folder)) != NULL) {
        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
        snprintf(path, size, "%s%s", prefix, entry->d_name);
        ++found;
    }
    closedir(folder);
    return found == 1 ? 0 : 1;
}
#endif
