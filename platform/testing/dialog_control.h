#pragma once
// A dialog's control by its number (the control's objectName), for the tests
// of every library's dialogs and forms.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace kv::testing {

// The child of `dialog` of type T named `id`; a failure of the running test
// when there is none.
template <typename T>
T* DialogControl(const QObject* dialog, const QString& id) {
  T* found = dialog->findChild<T*>(id);
  if (found == nullptr)
    ADD_FAILURE() << "no control " << id.toStdString() << " in " << dialog->objectName().toStdString();
  return found;
}

template <typename T>
T* DialogControl(const QObject* dialog, const char* id) {
  return DialogControl<T>(dialog, QString::fromLatin1(id));
}

template <typename T>
T* DialogControl(const QObject* dialog, int id) {
  return DialogControl<T>(dialog, QString::number(id));
}

}  // namespace kv::testing
