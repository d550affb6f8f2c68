#pragma once
// Turns ladder cells into bytes and text and back: the 576-byte binary cell
// record, which project files and user-function libraries store, and the XML
// element of a cell.
//
// Binary cell record (little-endian; texts in the Korean code page, cut at
// their field and zero-filled, without terminator when they fill it):
//     0 i32 ladder code           4 i32 command code
//     8 i32 line (saved line)    12 i32 column (saved column)
//    16 i16 cell selected        18 i16 vertical link selected
//    20 i16 vertical-link flag   22 i16 horizontal-link flag
//    24 i16 first-cell flag      26 text[128] command text
//   154 i16 input flag          156 i16 output flag
//   158 i16 not-input flag      160 i32 start-position flag
//   164 i16 not-output flag     166 i32 draw kind
//   170 i32 draw format         174 i32 line count
//   178 i32 column count        182 i32 line offset
//   186 i32 column offset       190 text[256] symbol
//   446 i32 command id          450 text[20] command name
//   470 i32 label index         474 i32 edit info
//   478 i32 operand type        482 i32 device code (-1 none)
//   486 i32 device address      490 i32 pointer flag
//   494 i32 index register code 498 i32 index register address
//   502 i32 value present       506 i32 value, low 32 bits
//   510 i16 in-device flag (0)  512 u8 repeat count (0 written and read as 1)
//   513..575 zero
//
// Clipboard image of a selection: one 620-byte item per selection record,
// then one zero byte (count x 620 + 1 bytes; a record that names nothing
// leaves its item zero at the end). An item starts with its code: the ladder
// code of a cell, 2456 for a line comment, 2457 for a rung-comment line.
//     0 i32 code                  4 i32 command code
//     8 i32 line                 12 i32 view line
//    16 i32 column               20 i32 view column
//    24 i16 cell selected        26 i16 vertical link selected
//    28 i16 vertical-link flag   30 i16 horizontal-link flag
//    32 i16 first-cell flag      34 text[128] command text
//   162 i16 input flag          164 i16 output flag
//   166 i16 not-input flag      168 i32 start-position flag
//   172 i16 not-output flag     174 i32 draw kind
//   178 i32 draw format         182 i32 line count
//   186 i32 column count        190 i32 line offset
//   194 i32 column offset       198 text[256] symbol
//   454 text[128] comment       582 i32 edit info
//   586 i32 operand type        590 i32 device code (-1 none)
//   594 i32 device address      598 i32 pointer flag
//   602 i32 index register code 606 i32 index register address
//   610 i32 value present       614 i32 value, low 32 bits
//   618 i16 in-device flag
// A rung-comment item keeps its comment twice: the first 128 bytes (whole
// characters) in the comment field and all of it, up to 256 bytes as in the
// project file, in the symbol field, which a rung comment has no other use
// for. The reader takes the symbol field when it carries on from the
// comment field, else the comment field (images that keep it there only).
// Any process can put bytes under the clipboard format, so the reader takes
// an image as untrusted: see ParsingBin.
//
// XML element: <ENTITY laddercode=".." ... editinfo=".."></ENTITY> with the
// 25 attributes laddercode, cmdcode, lineno, walineno, colno, wacolno,
// selflag, vselflag, vlineflag, hlineflag, firstflag, cmdstring, inputflag,
// outputflag, drawkind, drawformat, linecnt, colcnt, notinputflag,
// startposflag, notinputflagright, lineoffsetno, coloffsetno, symbol,
// editinfo. Texts are cut at 256 characters (never inside a character of two
// UTF-16 units) and escaped: & < > " as entities, control characters (tab,
// line feed, carriage return ...) as character references. Flags are "true" for 1 and
// "false" otherwise.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CDiagramEntityContainer;
class CVRKSelectObj;
class CVRKSelectObjArray;

class CVRKLadderCmtViewManager;

class CVRKLadderAnal : public CObject {
 public:
  // Clipboard image sizes and item codes.
  static constexpr int kImageItemSize = 620;
  static constexpr int kImageLineCommentCode = 2456;
  static constexpr int kImageRungCommentCode = 2457;
  // The largest image read: 8,000 lines of 40 cells and a line comment each.
  static constexpr qsizetype kImageMaxItems = 8000 * 41;

  CVRKLadderAnal() = default;
  explicit CVRKLadderAnal(const QString& text) : m_strText(text) {}
  ~CVRKLadderAnal() override = default;

  // Does nothing: every conversion names what it reads.
  void Parsing() {}

  void SetDiagramEntityContainer(CDiagramEntityContainer* container) { m_pContainer = container; }
  CDiagramEntityContainer* GetDiagramEntityContainer() const { return m_pContainer; }

  // Writes the cell's record at the start of the buffer, growing a shorter
  // buffer to the record length; returns the record length.
  int CreateEntityBin(const CDiagramEntity* cell, QByteArray& buffer) const;
  // The same record written to `record`, which holds kCellRecordSize bytes;
  // for a writer that fills its records in place. 0 without a cell.
  int CreateEntityBin(const CDiagramEntity* cell, char* record) const;
  // Reads a record into the cell; 0 and nothing changed when the data is
  // shorter than a record or there is no cell.
  int FromEntityBin(CDiagramEntity* cell, QByteArrayView data) const;
  // The ladder code and command code at the head of a record; 0 when the
  // data holds fewer than 8 bytes.
  int GetLadderCodeFromBin(int& ladderCode, int& commandCode, QByteArrayView data) const;

  // The clipboard image of the selection records: count x 620 + 1 bytes,
  // which `length` receives. A cell or line-comment record without a cell and
  // a rung-comment record without a line are skipped; their space stays zero
  // at the end. A rung-comment line's view line is the one it keeps for the
  // view index of the copying view-line manager in its container (index 0
  // without either). `items`, when given, receives the number written.
  QByteArray MakeBin(CVRKLadderCmtViewManager* views, int& length, const CVRKSelectObjArray& selection,
                     int* items = nullptr) const;
  // Reads a clipboard image and appends a new selection record for each
  // item it understands: a new cell (kind 1), an open contact carrying a line
  // comment (kind 2, ladder code 2456) or a new rung-comment line (kind 4).
  // The records, cells and lines are the caller's; returns the number added.
  // Only whole items are read (a shorter tail is ignored); an image of more
  // than kImageMaxItems items is refused whole; an item with an unknown code,
  // or with a place or box size no 8,000 x 40 grid can hold, is skipped.
  int ParsingBin(QByteArrayView data, CVRKSelectObjArray& selection) const;
  // Fills the cell from one item; 620, or 0 when the item is shorter or
  // there is no cell.
  int SetEntityInfoBin(CDiagramEntity* cell, QByteArrayView item) const;

  // The cell's ENTITY element.
  QString CreateEntityXML(const CDiagramEntity* cell) const;
  // Fills the cell from the first ENTITY element of the text: its positions,
  // flags, texts, box shape and edit info. 0 and nothing changed when the
  // text holds no well-formed ENTITY element with all 25 attributes.
  int FromEntityXML(CDiagramEntity* cell, const QString& elementText) const;
  int Parsing(CDiagramEntity* cell, const QString& elementText) const { return FromEntityXML(cell, elementText); }

  // The XML form of a selection: one ENTITY element per record inside one
  // ENTITIES element. A line comment is written with ladder code 2456, a
  // rung-comment line (its record holds a cell too) with 2457 and its
  // comment's place; a record without a cell gives an element without
  // attributes.
  QString MakeXMLString(const CVRKSelectObj* record) const;
  QString MakeXML(const CVRKSelectObj* record) const;
  QString MakeXML(const CVRKSelectObjArray& selection) const;
  // Appends a record for each ENTITY element it understands: a new cell
  // (kind 1), an open contact carrying a line comment (kind 2) or a new
  // rung-comment line (kind 4). Elements lacking an attribute and other
  // ladder codes are skipped. The records, cells and lines are the
  // caller's. Returns the number of records added.
  int Parsing(const QString& text, CVRKSelectObjArray& selection) const;

  // Appends ' name="value"' to the text: the value cut at 256 characters
  // and escaped; a number in decimal; a flag "true" when it is exactly 1.
  static void SetAttribute(QString& text, const QString& name, const QString& value);
  static void SetAttribute(QString& text, const QString& name, int value);
  static void SetAttributeBool(QString& text, const QString& name, int value);

  // The operand value that a stored cell carried. Records keep only the low
  // 32 bits of the value; when the value is present (1) and the value text
  // is a constant (decimal with an optional "-", or "H" and hex digits) whose
  // low 32 bits equal the field, the constant is the value; otherwise the
  // field sign-extended.
  static qint64 RestoreOperandValue(qint32 field, int valuePresent, const QString& valueText);

 private:
  // The cell's attribute list; empty for none.
  static QString CellAttributes(const CDiagramEntity* cell);
  // Its line comment's place := the cell's own.
  static void SetLineCommentPlace(CDiagramEntity* cell);
  // The selection record of a pasted rung comment: its line and column and
  // its view row from `place`, its text `text`.
  static CVRKSelectObj* NewRungCommentRecord(const CDiagramEntity& place, const QString& text);

  QString m_strText;
  CDiagramEntityContainer* m_pContainer = nullptr;
};
