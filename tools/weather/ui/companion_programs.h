#pragma once
// Finding the suite's other programs from the weather program: beside it
// when installed, or in the build tree it runs from, where each program has
// a folder of its own (<build>/tools/<tool>/ui). The suite's finder looks
// for the build tree's tools from the main program's folder, two levels
// below the build; the weather program sits three levels below, so its own
// folder's parent is asked as well.
#include <string>

// The path of the program, or "" when it is neither beside the weather
// program nor in its build tree.
std::string FindCompanionProgram(const std::string& program, const std::string& programFolder);
