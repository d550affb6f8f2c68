#pragma once
// The selection records of the ladder editor and their arrays. The program
// container holds the selection; the editor, the grid and the clipboard fill
// and read it. A record never owns the cell or the line it names.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CDiagramEntity;
class CVRKLadderCmtLine;

// One selected thing.
class CVRKSelectObj : public CObject {
 public:
  enum Kind : int {
    kCell = 1,         // a cell
    kLineComment = 2,  // the line comment a cell carries
    kRungComment = 4,  // a rung-comment line
    kViewCell = 8,     // a link cell drawn only by a view row of a wrapped line
  };

  CVRKSelectObj() = default;
  CVRKSelectObj(int kind, CDiagramEntity* cell) : m_kind(kind), m_entity(cell) {}
  ~CVRKSelectObj() override = default;

  // 1 on the record of a plain link cell that leads to a moved output on the
  // same line: a copy that inserts leaves such a cell out.
  int m_dropLink = 0;
  int m_kind = kCell;
  // The cell (kinds 1, 2 and 8).
  CDiagramEntity* m_entity = nullptr;
  // The model line (kind 4).
  CVRKLadderCmtLine* m_cmtLine = nullptr;
};

// An array of selection records that owns them: its destructor deletes every
// record it still holds (never their cells or lines).
class CVRKSelectObjArray : public CObArray {
 public:
  CVRKSelectObjArray() = default;
  ~CVRKSelectObjArray() override { DeleteAll(); }
  CVRKSelectObjArray(const CVRKSelectObjArray&) = delete;
  CVRKSelectObjArray& operator=(const CVRKSelectObjArray&) = delete;

  CVRKSelectObj* GetRecord(int index) const { return static_cast<CVRKSelectObj*>(GetAt(index)); }
  // Deletes every record and empties the array.
  void DeleteAll() {
    for (CObject* record : *this) delete record;
    RemoveAll();
  }
};

// The same kind of array, filled from the clipboard and read by the grid's
// line-block queries.
class CVRKSelectObjArrayEx : public CVRKSelectObjArray {};

// One selected model line.
class CVRKLineSelectObj : public CObject {
 public:
  CVRKLineSelectObj() = default;
  ~CVRKLineSelectObj() override = default;

  int m_kind = 1;
  int m_viewLine = -1;
  int m_orgViewLine = -1;
  int m_orgLineNo = -1;
  int m_lineNo = -1;
  // The model line; null for a line that exists only in a pasted block.
  CVRKLadderCmtLine* m_cmtLine = nullptr;
  // The line's cells in column order, not owned.
  CObArray m_cells;
  QString m_strText1;
  QString m_strText2;
};

// The line-selection records; its destructor empties each record's cell list
// and deletes the record.
class CVRKLineSelectObjArray : public CObArray {
 public:
  CVRKLineSelectObjArray() = default;
  ~CVRKLineSelectObjArray() override { DeleteAll(); }
  CVRKLineSelectObjArray(const CVRKLineSelectObjArray&) = delete;
  CVRKLineSelectObjArray& operator=(const CVRKLineSelectObjArray&) = delete;

  CVRKLineSelectObj* GetRecord(int index) const { return static_cast<CVRKLineSelectObj*>(GetAt(index)); }
  void DeleteAll() {
    for (CObject* object : *this) {
      auto* record = static_cast<CVRKLineSelectObj*>(object);
      if (record == nullptr) continue;
      record->m_cells.RemoveAll();
      delete record;
    }
    RemoveAll();
  }
};
