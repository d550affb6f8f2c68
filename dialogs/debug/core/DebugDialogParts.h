#pragma once

// Small pieces the debug dialogs build their windows from: message boxes
// under the debug caption and controls named by their dialog ids.

#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "comm/VRKCommManager.h"
#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"

namespace kv::debug {

// Shows message `id` under the debug dialogs' caption (message 100).
inline int ShowDebugMessage(int id, kv::Buttons buttons = kv::Buttons::Ok) {
  return CVRKMessageStr().VRKMessageBox(id, 100, nullptr, buttons);
}

// Whether the connection a dialog was opened with (`wasConnected` when it
// opened) has ended since; its manager outlives it until the dialog
// closes. Then the "not connected" message says that nothing goes to the
// controller, and the caller sends nothing.
inline bool RefuseEndedConnection(const CVRKCommManager* connection, bool wasConnected) {
  if (!wasConnected || (connection != nullptr && connection->IsConnected() != 0)) return false;
  ShowDebugMessage(VRKMessageMessages::kNotConnected);
  return true;
}

// A push button that is never the default by focus alone.
inline QPushButton* MakeDebugButton(QWidget* parent, const char* id, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(id));
  button->setAutoDefault(false);
  return button;
}

inline QRadioButton* MakeDebugRadio(QWidget* parent, const char* id, const char* text) {
  auto* radio = new QRadioButton(QString::fromLatin1(text), parent);
  radio->setObjectName(QString::fromLatin1(id));
  return radio;
}

}  // namespace kv::debug
