/*
 * Checks how an exception code and address become a message, through the string form, the
 * fixed-buffer form and the message box. The two forms return different things: the string form
 * says whether the code is known, the buffer form whether the text fitted.
 */
#include <gtest/gtest.h>

#include "foundation/shared_data/VRKException.h"
#include "platform/testing/test_support.h"

namespace {

TEST(VRKException, KnownCodeText) {
  // The address 0x401A2B is padded to eight lower-case digits in the text.
  VRKExceptionRecord record{0xC0000094u, 0x401A2Bu};
  VRKExceptionPointers pointers{&record, nullptr};
  const CVRKException e(0xC0000094u, &pointers);
  QString text;
  // Starts at 99 so that the 0 below must have been written by the call.
  unsigned help = 99;
  EXPECT_EQ(e.GetErrorMessage(text, &help), 1);
  EXPECT_EQ(help, 0u);
  EXPECT_EQ(text, QStringLiteral("Exception INT_DIVIDE_BY_ZERO (0xc0000094) at address 0x00401a2b."));
}

TEST(VRKException, EveryNamedCode) {
  const struct {
    quint32 code;
    const char* name;
  } cases[] = {{0x80000001u, "GUARD_PAGE"},
               {0xC0000005u, "ACCESS_VIOLATION"},
               {0xC00000FDu, "STACK_OVERFLOW"},
               {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED"},
               {0x80000004u, "SINGLE_STEP"}};
  for (const auto& c : cases) {
    // Without exception pointers the address is reported as zero.
    const CVRKException e(c.code, nullptr);
    QString text;
    EXPECT_EQ(e.GetErrorMessage(text), 1) << c.name;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Exception %1 (0x").arg(QLatin1String(c.name))))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("at address 0x00000000."))) << text.toStdString();
  }
}

TEST(VRKException, UnknownCode) {
  const CVRKException e(0xE06D7363u, nullptr);
  QString text;
  EXPECT_EQ(e.GetErrorMessage(text), 0);
  EXPECT_EQ(text, QStringLiteral("Unknown exception."));
  char16_t buffer[64];
  // Returns 1 although the code is unknown, because the text fits.
  EXPECT_EQ(e.GetErrorMessage(buffer, 64), 1);
  EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("Unknown exception."));
}

TEST(VRKException, BufferTooSmallGetsEmptyText) {
  const CVRKException e(0xC0000005u, nullptr);
  char16_t buffer[10] = {u'x'};
  // A text that does not fit is dropped whole, not cut.
  EXPECT_EQ(e.GetErrorMessage(buffer, 10), 0);
  EXPECT_EQ(buffer[0], u'\0');
  // Exactly the text's length does not fit either: the terminator needs room.
  char16_t small[18] = {u'x'};
  EXPECT_EQ(CVRKException(0xE06D7363u, nullptr).GetErrorMessage(small, 18), 0);
  // "Unknown exception." has 18 units, so 19 is the smallest buffer that holds it.
  char16_t fits[19];
  EXPECT_EQ(CVRKException(0xE06D7363u, nullptr).GetErrorMessage(fits, 19), 1);
}

TEST(VRKException, ReportShowsTheTextAndHeapObjectsDeleteThemselves) {
  kv::testing::ScopedMessageBoxes boxes;
  // Allocated with new because Delete frees the object itself; e must not be used after that call.
  auto* e = new CVRKException(0xC0000096u, nullptr);
  EXPECT_EQ(e->ReportError(), static_cast<int>(kv::Answer::Ok));
  e->Delete();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("Exception PRIV_INSTRUCTION")));
  EXPECT_EQ(boxes.shown()[0].icon, kv::Icon::Stop);
}

}  // namespace
