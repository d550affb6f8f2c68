#pragma once

// Small pieces the debug dialogs build their windows from: message boxes
// under the debug caption and controls named by their dialog ids.

#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include "foundation/messages/VRKMessageStr.h"

namespace kv::debug {

// Shows message `id` under the debug dialogs' caption (message 100).
inline int ShowDebugMessage(int id, kv::Buttons buttons = kv::Buttons::Ok) {
  return CVRKMessageStr().VRKMessageBox(id, 100, nullptr, buttons);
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
