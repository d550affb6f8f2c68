#pragma once
// Helpers shared by the project dialogs.

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/message_box.h"

class QWidget;

namespace dialogs {

// The font of the project dialogs: Gulimche, 10 points.
QFont dialogFont();

// Sorts texts as a sorted combo box lists them: without regard to case,
// equal texts in the order given.
void sortLikeComboBox(QStringList& texts);
bool comboLess(const QString& a, const QString& b);

// A box with a fixed text and the caption of message 100.
kv::Answer showText(const QString& text, kv::Buttons buttons, kv::Icon icon = kv::Icon::None);

}  // namespace dialogs
