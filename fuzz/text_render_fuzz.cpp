// The comment renderer on comments read from project files: any UTF-16
// text (lone surrogates included), any count, any rectangle.
//
// Input: byte 0 the alignment flags, byte 1 the area width, byte 2 the area
// height, byte 3 the count's excess over the text, then the text as
// little-endian UTF-16 units.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ladder_editor/editor/QtPainter.h"
#include "ladder_editor/model/draw/VRKTextRender.h"

namespace {

QGuiApplication* App() {
  static int argc = 1;
  static char name[] = "text_render_fuzz";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
  return app.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  App();
  if (size < 4) return 0;
  const int flags = data[0];
  const int width = data[1];
  const int height = data[2];
  const int excess = data[3] - 16;
  QString text;
  for (size_t i = 4; i + 1 < size; i += 2) text += QChar(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

  QImage image(260, 260, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  kv::QtPainter dc(&painter);
  CVRKTextRender renderer;
  renderer.Render(&dc, text, static_cast<int>(text.size()) + excess, CellRect(2, 2, 2 + width, 2 + height),
                  CellRect(1, 1, 1, 1), flags);
  return 0;
}
