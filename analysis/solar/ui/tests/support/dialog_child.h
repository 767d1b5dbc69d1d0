#pragma once
// The dialog's child of that object name, which the test expects to exist.
#include <QWidget>
#include <gtest/gtest.h>

template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}
