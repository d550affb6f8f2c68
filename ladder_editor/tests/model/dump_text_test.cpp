/*
 * Checks the dump file appender in temporary directories: a missing file is created, later text is
 * added as UTF-8, a file past the size limit is emptied before writing, and a failed open is
 * reported in a message box.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ladder_editor/model/VRKDumpText.h"
#include "platform/testing/test_support.h"

namespace {

// A file that cannot be opened reads as empty, so it fails the content comparison.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AppendDumpText, CreatesThenAppends) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dump.txt"));
  AppendDumpText(QStringLiteral("one\n"), path);
  AppendDumpText(QStringLiteral("\t\t메모리주소\n"), path);
  EXPECT_EQ(QString::fromUtf8(contents(path)), QStringLiteral("one\n\t\t메모리주소\n"));
}

TEST(AppendDumpText, EmptiesAnOversizedFileFirst) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dump.txt"));
  {
    // The inner scope closes this handle before the appender opens the same path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kDumpFileLimit));
  }
  AppendDumpText(QStringLiteral("a"), path);  // exactly at the limit: appended
  EXPECT_EQ(QFile(path).size(), kDumpFileLimit + 1);
  AppendDumpText(QStringLiteral("b"), path);  // beyond it: emptied first
  EXPECT_EQ(contents(path), QByteArray("b"));
}

TEST(AppendDumpText, UnopenableFileShowsCause) {
  kv::testing::ScopedMessageBoxes boxes;
  QTemporaryDir dir;
  AppendDumpText(QStringLiteral("x"), dir.filePath(QStringLiteral("no/such/dir/dump.txt")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Debug File Open Fail (5)"));  // open error
}

}  // namespace
