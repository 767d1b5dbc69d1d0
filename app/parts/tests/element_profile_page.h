#pragma once
// Opens the element editor as the program does (Model > Material Library...),
// shows the element numbered `element` of the model's library on its profile
// page, runs `act` there and closes the editor, answering No to applying the
// new values (`boxes.answer` is left at that answer).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTabWidget>

#include <functional>

#include "app/window/tests/main_window_fixture.h"
#include "commands/command_ids.h"
#include "libraries/editors/material_editor.h"
#include "libraries/library_host.h"

inline void OnElementProfilePage(olx::app::test_support::MainWindowTest& test, int element,
                                 const std::function<void(TFormMaterials*)>& act) {
  bool seen = false;
  test.boxes.answer = LibraryHost::kResultNo;  // nothing applied on the way out
  olx::app::test_support::WhenShown<TFormMaterials>([&](TFormMaterials* form) {
    seen = true;
    ASSERT_TRUE(form->SelectTreeElement(element));
    form->PageControlProperties->setCurrentWidget(form->PageProfile);
    QApplication::processEvents();
    act(form);
    static_cast<QDialog*>(form)->done(QDialog::Rejected);
  });
  test.Do(olx::app::cmd::kMaterialLibrary);
  ASSERT_TRUE(seen);
}
