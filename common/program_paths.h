#pragma once
// Where the running program and its shipped data live. The install folder is
// the folder of the running executable; the user may point a program's
// registration name at another folder through the settings.
#include <string>

// The running executable's full path and its folder (no trailing '/').
std::string ProgramPath();
std::string ProgramFolder();

// Shared data (default libraries, sample files, help): <prefix>/share/orielux
// beside an installed program (<prefix>/bin/<program>); when that folder does
// not exist, as in a build tree, the source tree's data/ folder.
std::string SharedDataFolder();
// The rule above for a given program folder and fallback, for tests.
std::string SharedDataFolderFor(const std::string& programFolder, const std::string& fallback);

// The user's own folder for documents: the desktop's documents folder when
// there is one, else the home folder. Where models go unless the user says
// otherwise (the program's own folder is not the user's, and may not be
// writable).
std::string UserDocumentsFolder();

// The install folder of a program registered under the name (the main
// program uses "ORIELUX z520"): the folder the user stored under that value
// name when it is longer than 2 characters (result 1); otherwise the running
// program's own folder (result 0). The text is cut to fit the buffer.
int GetAppInstallPath(const char* name, char* buffer, int bufferSize);
// Stores the folder under the registration name: 1 when written.
int SetAppInstallPath(const char* name, const char* path);

// A library file as the user or a model names it: the path itself when it
// is a regular file, else the shipped library of that file name in the
// shared data's libraries/ folder when there is one, else the path.
std::string LocateLibraryFile(const std::string& path);
