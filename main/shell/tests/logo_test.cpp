/*
 * Checks the logo area of the main window: the picture and version text it holds, what it paints
 * once shown, and that the frame gives up its place as the global main window when destroyed. The
 * painting is judged from single pixels of a grab of the viewport.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include "kv_version.h"
#include "main/shell/LogoMdi.h"
#include "main/shell/MainFrm.h"
#include "platform/message_traits.h"

namespace {

bool isBluish(QRgb c) { return qBlue(c) > 160 && qRed(c) < 90 && qGreen(c) < 90; }

TEST(LogoWindow, LogoDecodesFromResources) {
  CLogoMdi logo;
  ASSERT_FALSE(logo.logo().isNull());
  EXPECT_EQ(logo.logo().size(), QSize(520, 220));
  EXPECT_EQ(logo.versionText(), QStringLiteral("Kelvarion V" KV_VERSION));
}

TEST(LogoWindow, MainFrameShowsLogoCentredAndVersionText) {
  CMainFrame frame;
  EXPECT_EQ(kv::mainWindow(), &frame);
  frame.resize(1000, 700);
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

  CLogoMdi* logo = frame.logoWindow();
  ASSERT_NE(logo, nullptr);
  const QImage shot = logo->viewport()->grab().toImage();
  const QRect client = logo->viewport()->rect();

  // White around the picture, the picture's dark blue in the middle.
  EXPECT_EQ(shot.pixel(2, 2), qRgb(255, 255, 255));
  // A 520 by 220 picture centred here reaches 260 sideways and 110 down, so this point still lies
  // on it.
  const QColor centre = shot.pixelColor(client.center().x() - 150, client.center().y() + 60);
  EXPECT_LT(centre.lightness(), 80);
  EXPECT_GT(centre.blue(), centre.red());

  // The version text is drawn in blue inside its corner rectangle.
  const QRect text = logo->versionRect(client).intersected(client);
  ASSERT_FALSE(text.isEmpty());
  int blue = 0;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x) blue += isBluish(shot.pixel(x, y)) ? 1 : 0;
  // Smoothed edges of the letters may fail isBluish(), so a low bound is asked for and not an
  // exact count.
  EXPECT_GT(blue, 20);
}

TEST(LogoWindow, FrameUnregistersOnDestruction) {
  { CMainFrame frame; }
  EXPECT_EQ(kv::mainWindow(), nullptr);
}

}  // namespace
