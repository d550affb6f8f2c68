/*
 * Gives the project dialogs one font, one sorting rule and one way to show a fixed text in a
 * message box.
 */
#include "file_manager/dialogs/DialogSupport.h"

#include <algorithm>

#include "foundation/messages/VRKMessageMessages.h"
#include "foundation/messages/VRKMessageStr.h"

namespace dialogs {

QFont dialogFont() {
  QFont font(QStringLiteral("Gulimche"));
  font.setPointSize(10);
  return font;
}

// Only the sign of compare counts: "abc" and "ABC" give 0, so neither is less than the other.
bool comboLess(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

void sortLikeComboBox(QStringList& texts) { std::stable_sort(texts.begin(), texts.end(), comboLess); }

kv::Answer showText(const QString& text, kv::Buttons buttons, kv::Icon icon) {
  QString caption;
  CVRKMessageStr().VRKGetMessage(caption, VRKMessageMessages::kCaption);
  return kv::showMessageBox(text, caption, buttons, icon);
}

}  // namespace dialogs
