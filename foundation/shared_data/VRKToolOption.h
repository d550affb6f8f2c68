#pragma once
// The editors' colours and font, shared by the whole application: every
// project and every ladder editor points to the one instance and reads it
// when drawing. Its 86-byte image is the last section of a project file.
//
// Image layout (little-endian):
//    0  the thirteen colours below, in declaration order, 32 bits each
//   52  the font face name as 15 UTF-16 units, zero-filled when shorter,
//       cut after 15 units (without terminator) when longer
//   82  the font size, int32

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <QtGlobal>

// A colour as 0x00BBGGRR.
using COLORREF = quint32;

class CVRKToolOption {
 public:
  static constexpr int kImageSize = 86;
  static constexpr int kFontNameUnits = 15;

  CVRKToolOption() = default;
  ~CVRKToolOption() = default;

  int IsModified() const { return modified_; }
  // Sets the flag and tells the main window that the program changed
  // (UM_PROGRAM_CHANGED), whatever the value.
  void SetModified(int modified);

  // Clears the target's modified flag, tells the main window that the
  // program changed, then copies the colours, the font name and the font
  // size into the target. A null target is ignored.
  void CopyTo(CVRKToolOption* target) const;

  // Replaces the buffer's contents with the image; returns its size.
  int MakeBin(QByteArray& buffer) const;
  // Reads the colours, the font name and the size from the start of the
  // buffer and returns the image size. A buffer shorter than the image is
  // refused: 0, and nothing changes. The modified flag is not touched.
  int ParsingBin(QByteArrayView buffer);

  // The setters change only their value: no flag, no message.
  COLORREF GetColorCommandText() const { return colorCommandText_; }
  void SetColorCommandText(COLORREF c) { colorCommandText_ = c; }
  COLORREF GetColorBackground() const { return colorBackground_; }
  void SetColorBackground(COLORREF c) { colorBackground_ = c; }
  COLORREF GetColorSelectArea() const { return colorSelectArea_; }
  void SetColorSelectArea(COLORREF c) { colorSelectArea_ = c; }
  COLORREF GetColorSelectAreaCursor() const { return colorSelectAreaCursor_; }
  void SetColorSelectAreaCursor(COLORREF c) { colorSelectAreaCursor_ = c; }
  COLORREF GetColorEditAreaBackground() const { return colorEditAreaBackground_; }
  void SetColorEditAreaBackground(COLORREF c) { colorEditAreaBackground_ = c; }
  COLORREF GetColorEditSelectArea() const { return colorEditSelectArea_; }
  void SetColorEditSelectArea(COLORREF c) { colorEditSelectArea_ = c; }
  COLORREF GetColorEditSelectAreaCursor() const { return colorEditSelectAreaCursor_; }
  void SetColorEditSelectAreaCursor(COLORREF c) { colorEditSelectAreaCursor_ = c; }
  COLORREF GetColorIOCommentText() const { return colorIOCommentText_; }
  void SetColorIOCommentText(COLORREF c) { colorIOCommentText_ = c; }
  COLORREF GetColorIOCommentBackground() const { return colorIOCommentBackground_; }
  void SetColorIOCommentBackground(COLORREF c) { colorIOCommentBackground_ = c; }
  COLORREF GetColorRungCommentText() const { return colorRungCommentText_; }
  void SetColorRungCommentText(COLORREF c) { colorRungCommentText_ = c; }
  COLORREF GetColorRungCommentBackground() const { return colorRungCommentBackground_; }
  void SetColorRungCommentBackground(COLORREF c) { colorRungCommentBackground_ = c; }
  COLORREF GetColorMonitoringText() const { return colorMonitoringText_; }
  void SetColorMonitoringText(COLORREF c) { colorMonitoringText_ = c; }
  COLORREF GetColorEffectIOText() const { return colorEffectIOText_; }
  void SetColorEffectIOText(COLORREF c) { colorEffectIOText_ = c; }

  QString GetFontName() const { return fontName_; }
  void SetFontName(const QString& name) { fontName_ = name; }
  int GetFontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }

 private:
  void CopyValuesTo(CVRKToolOption& target) const;

  int modified_ = 0;
  COLORREF colorCommandText_ = 0x000000;
  COLORREF colorBackground_ = 0xFFFFFF;
  COLORREF colorSelectArea_ = 0xCBCD98;
  COLORREF colorSelectAreaCursor_ = 0x808040;
  COLORREF colorEditAreaBackground_ = 0xC0C0C0;
  COLORREF colorEditSelectArea_ = 0xC04040;
  COLORREF colorEditSelectAreaCursor_ = 0xFFFFFF;
  COLORREF colorIOCommentText_ = 0x000000;
  COLORREF colorIOCommentBackground_ = 0xFFFFFF;
  COLORREF colorRungCommentText_ = 0x000000;
  COLORREF colorRungCommentBackground_ = 0xFFFFFF;
  COLORREF colorMonitoringText_ = 0x4040C0;
  COLORREF colorEffectIOText_ = 0x4040C0;
  QString fontName_ = QStringLiteral("Arial");
  int fontSize_ = 12;
};
