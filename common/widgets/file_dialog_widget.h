#pragma once
// The open and save dialogs on QFileDialog, set as the program's file
// dialog (common/file_dialog.h). The Qt dialog is used on every desktop so
// that patterns match names whatever their letter case.
class QWidget;

void InstallFileDialog(QWidget* parent);

// Gives the edit control the focus and selects its text: 0 when it is
// absent or cannot take the focus, else 1.
int FocusAndSelectAll(QWidget* edit);
