// A line edit limited to a field's bytes in the Korean code page: what is
// typed, pasted or committed by an input method goes in as far as it fits,
// counted as it will be stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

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

}  // namespace
