#pragma once
// Finding a file the program needs, and starting other programs. Where the
// user found a file or program is remembered in the settings under a value
// named after the path or program name as first given.
#include <Qt>
#include <string>

// 1 when a usable path is in path. Unless Ctrl is held: the path itself
// when the file exists; else the remembered place when that file exists;
// else, when nothing was remembered, the file under the program's folder
// (with the path's directory, then beside the program), which is then
// remembered. Otherwise (and always with Ctrl) the user is asked: with
// create a save dialog "Please Locate and Create the File - <path>", else an
// open dialog "Please Locate the File - <path>" for "*.<extension>". The
// answer is remembered; cancelled gives 0 and the path is unchanged.
int LocateFile(std::string& path, const std::string& extension, int create, Qt::KeyboardModifiers modifiers);
// The same with the keyboard's state now.
int LocateFile(std::string& path, const std::string& extension, int create = 0);

// Starts a program (name, or path) with the parameters split into an
// argument list as a command line would be (double quotes group), never
// through a shell. Unless honourCtrl and Ctrl is held, the path remembered
// under the program's name is tried, then the plain name through the
// search path ("Notepad" and "hh" open documents with the desktop's
// program). When neither starts, or with Ctrl, the user locates the program
// (LocateFile, remembered for next time). 1 when a program was started.
int RunHelperProgram(const std::string& program, const std::string& parameters, int honourCtrl,
                     Qt::KeyboardModifiers modifiers);
// The same with the keyboard's state now.
int RunHelperProgram(const std::string& program, const std::string& parameters, int honourCtrl = 1);

// Starts one program path with the parameters, detached: 1 when started.
int StartProgram(const std::string& path, const std::string& parameters);
// Opens a document or folder with the desktop's program for it: 1 when handed over.
int OpenDocument(const std::string& path);
