// A line edit limited to a field's bytes in the Korean code page: what is
// typed, pasted or committed by an input method goes in as far as it fits,
// counted as it will be stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "platform/gui/code_page_limit.h"

namespace {

void Commit(QLineEdit& edit, const QString& text) {
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(&edit, &commit);
}

TEST(CodePageLimit, KoreanCharactersCountTwoBytes) {
  QLineEdit edit;
  kv::LimitToCodePageBytes(&edit, 30);
  for (int i = 0; i < 20; ++i) Commit(edit, QStringLiteral("가"));
  EXPECT_EQ(edit.text(), QString(QStringLiteral("가")).repeated(15));
  // ASCII fills what is left byte for byte: none here.
  QTest::keyClicks(&edit, QStringLiteral("AB"));
  EXPECT_EQ(edit.text().size(), 15);
}

TEST(CodePageLimit, MixedTextFillsTheFieldExactly) {
  QLineEdit edit;
  kv::LimitToCodePageBytes(&edit, 30);
  QTest::keyClicks(&edit, QString(27, QLatin1Char('x')));
  Commit(edit, QStringLiteral("가나"));  // 2 + 2 bytes after 27: only the first fits
  EXPECT_EQ(edit.text(), QString(27, QLatin1Char('x')) + QStringLiteral("가"));
  QTest::keyClicks(&edit, QStringLiteral("yz"));
  EXPECT_EQ(edit.text(), QString(27, QLatin1Char('x')) + QStringLiteral("가y"));
}

TEST(CodePageLimit, APastedTextGoesInAsFarAsItFits) {
  QLineEdit edit;
  kv::LimitToCodePageBytes(&edit, 10);
  QTest::keyClicks(&edit, QStringLiteral("ab"));
  edit.setCursorPosition(1);
  QApplication::clipboard()->setText(QStringLiteral("가나다라마"));
  edit.paste();
  // "a" + four syllables would be 9 bytes + "b" = 10.
  EXPECT_EQ(edit.text(), QStringLiteral("a가나다라b"));
}

TEST(CodePageLimit, ACharacterWithoutACodePageFormIsNotTaken) {
  QLineEdit edit;
  kv::LimitToCodePageBytes(&edit, 30);
  QTest::keyClicks(&edit, QStringLiteral("ab"));
  Commit(edit, QStringLiteral("\u0E01"));  // Thai: storing it would end the text there
  Commit(edit, QString::fromUcs4(U"\U0001F600"));
  QTest::keyClicks(&edit, QStringLiteral("c"));
  EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(CodePageLimit, TheLimitAnswersForWholeTexts) {
  const kv::CodePageLimit limit(4, nullptr);
  EXPECT_TRUE(limit.Fits(QStringLiteral("가나")));
  EXPECT_FALSE(limit.Fits(QStringLiteral("가나a")));
  EXPECT_TRUE(limit.Fits(QStringLiteral("abcd")));
  EXPECT_FALSE(limit.Fits(QStringLiteral("a\u0E01")));
}

// What the edit does not take it says by the edit: the character the code
// page lacks named, or that the text is too long; nothing is said while
// everything fits.
TEST(CodePageLimit, ARefusalIsSaidByTheEdit) {
  QLineEdit edit;
  edit.show();
  kv::CodePageLimit* limit = kv::LimitToCodePageBytes(&edit, 4);
  ASSERT_NE(limit, nullptr);
  QTest::keyClicks(&edit, QStringLiteral("ab"));
  EXPECT_TRUE(limit->LastRefusal().isEmpty());
  EXPECT_TRUE(kv::ShownRefusal().isEmpty());
  Commit(edit, QStringLiteral("\u20A9"));
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));
  const QString character = QStringLiteral("The character \"\u20A9\" (U+20A9) cannot be stored in the project file.");
  EXPECT_EQ(limit->LastRefusal(), character);
  EXPECT_EQ(kv::ShownRefusal(), character);
  Commit(edit, QString::fromUcs4(U"\U0001F600"));
  EXPECT_EQ(edit.text(), QStringLiteral("ab"));
  EXPECT_EQ(kv::ShownRefusal(), QStringLiteral("The character \"") + QString::fromUcs4(U"\U0001F600") +
                                    QStringLiteral("\" (U+1F600) cannot be stored in the project file."));
  Commit(edit, QStringLiteral("가나"));  // 2 + 2 + 2 bytes: the second is refused
  EXPECT_EQ(edit.text(), QStringLiteral("ab가"));
  const QString tooLong =
      QStringLiteral("The text is too long: the project file keeps 4 bytes of it, and a Korean character takes two.");
  EXPECT_EQ(limit->LastRefusal(), tooLong);
  EXPECT_EQ(kv::ShownRefusal(), tooLong);
}

// Typing, pasting or committing past the edit's length in characters is cut
// by the edit itself; that refusal is said as well.
TEST(CodePageLimit, TypingPastTheLengthIsSaid) {
  QLineEdit edit;
  edit.show();
  kv::CodePageLimit* limit = kv::LimitToCodePageBytes(&edit, 4);
  QTest::keyClicks(&edit, QStringLiteral("abcd"));
  EXPECT_TRUE(limit->LastRefusal().isEmpty());
  QTest::keyClicks(&edit, QStringLiteral("e"));
  EXPECT_EQ(edit.text(), QStringLiteral("abcd"));
  EXPECT_EQ(kv::ShownRefusal(), kv::TooLongRefusalText(4));
  // A selection makes room: nothing is said.
  QToolTip::hideText();
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("x"));
  EXPECT_EQ(edit.text(), QStringLiteral("x"));
  EXPECT_TRUE(kv::ShownRefusal().isEmpty());
  // An edit that takes fewer characters than its field's bytes says so.
  QLineEdit title;
  title.show();
  kv::LimitToCodePageBytes(&title, 32);
  title.setMaxLength(3);
  QApplication::clipboard()->setText(QStringLiteral("abcdef"));
  QTest::keyClick(&title, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(title.text(), QStringLiteral("abc"));
  EXPECT_EQ(kv::ShownRefusal(), QStringLiteral("The text is too long: it takes up to 3 characters."));
}

TEST(CodePageLimit, AFieldSaysItsOwnRefusals) {
  QLineEdit edit;
  edit.show();
  kv::CodePageLimit* limit = kv::LimitToCodePageBytes(&edit, 4);
  limit->SetRefusalTexts(QStringLiteral("long"), QStringLiteral("no %1 here"));
  Commit(edit, QStringLiteral("a\u4EEC"));
  EXPECT_EQ(edit.text(), QStringLiteral("a"));
  EXPECT_EQ(limit->LastRefusal(), QStringLiteral("no \"\u4EEC\" (U+4EEC) here"));
  Commit(edit, QStringLiteral("가나"));
  EXPECT_EQ(edit.text(), QStringLiteral("a가"));
  EXPECT_EQ(limit->LastRefusal(), QStringLiteral("long"));
}

TEST(CodePageLimit, RefusalTextsOfWholeTexts) {
  EXPECT_EQ(kv::RefusalText(QStringLiteral("가나"), 4), QString());
  EXPECT_EQ(kv::RefusalText(QStringLiteral("a가나"), 4), kv::TooLongRefusalText(4));
  EXPECT_EQ(kv::RefusalText(QStringLiteral("caf\u00E9"), 30), kv::CharacterRefusalText(QStringLiteral("\u00E9")));
  EXPECT_EQ(kv::CharacterRefusalText(QStringLiteral("\u4EEC")),
            QStringLiteral("The character \"\u4EEC\" (U+4EEC) cannot be stored in the project file."));
}

}  // namespace
