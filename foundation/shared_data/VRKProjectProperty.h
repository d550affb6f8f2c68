#pragma once
// What the user entered for a project and which controller it is for. A
// plain data record: the other libraries read and write the fields directly.
// Its fixed-size binary image (1,382 bytes) is stored at the start of every
// project file.
//
// Image layout (numbers little-endian; text fields hold Korean multibyte
// text, zero-filled when shorter, cut at the field's width when longer):
//     0 version (128)        128 pathName (512)      640 fileName (128)
//   768 seriesCode (int32)   772 typeCode (int32)    776 seriesName (32)
//   808 typeName (32)        840 deviceInfoPath (128) 968 writtenDate (20)
//   988 writer (32)         1020 company (32)       1052 comment (42)
//  1094 title (32)          1126 language (int32)   1130 spare (252)

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class CVRKProjectProperty {
 public:
  static constexpr int kImageSize = 1382;
  // The bytes of the code page the image keeps of the texts the user enters.
  static constexpr int kWrittenDateBytes = 20;
  static constexpr int kWriterBytes = 32;
  static constexpr int kCompanyBytes = 32;
  static constexpr int kCommentBytes = 42;
  static constexpr int kTitleBytes = 32;

  CVRKProjectProperty() = default;
  ~CVRKProjectProperty() = default;

  // Replaces the buffer's contents with the image; returns its size.
  int MakeBin(QByteArray& buffer) const;
  // Reads the image from the start of the buffer and returns its size. A
  // buffer shorter than the image is refused: 0, and the record is unchanged.
  int ParsingBin(QByteArrayView buffer);
  // The size of the image, 1382.
  int GetSize() const;

  QString version;         // "VT VER1.00" for a new project
  QString pathName;        // full path of the project file
  QString fileName;        // file-name part of that path
  int seriesCode = 0;      // controller series code
  int typeCode = 0;        // controller type code
  QString seriesName;      // series name from the controller list
  QString typeName;        // type name from the controller list
  QString deviceInfoPath;  // "SSTT\deviceinfo.xml" (codes in hex), informative only
  QString writtenDate;     // "YYYY/MM/DD" as entered
  QString writer;
  QString company;
  QString comment;
  QString title;
  int language = 0;  // 0 ladder, 1 mnemonic
  QString spare;     // kept, stored and copied; nothing sets it
};
