// Reading the files that expsim is given, as bytes.
#ifndef EXPSIM_BASE_FILES_H
#define EXPSIM_BASE_FILES_H

#include <filesystem>
#include <fstream>
#include <string>

namespace expsim {

// Reads the bytes of the file, unchanged, into text; on failure returns false and says why in
// reason, as the system words it ("No such file or directory", "it is a folder").
bool ReadFileBytes(const std::filesystem::path& path, std::string& text, std::string& reason);

// The bytes of the file, unchanged. Throws InputError (naming the file and the reason) when it
// cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// path opened for writing, created or emptied. Throws InputError naming the file, what it was to
// hold ("the report") and the system's reason ("No such file or directory") when it cannot be.
std::ofstream CreateOutputFile(const std::filesystem::path& path, const std::string& what);

// Writes text to the file CreateOutputFile opened and closes it; throws InputError as it does.
void FinishOutputFile(std::ofstream& file, const std::filesystem::path& path, const std::string& what,
                      const std::string& text);

}  // namespace expsim

#endif  // EXPSIM_BASE_FILES_H
