#pragma once
// The rung comments and line comments of a program as plain records, and
// their owning lists. The instruction-list manager fills the lists from the
// program; the container writes lists back; the main program stores, shows
// and edits the comments through them.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKRungCommentData : public CObject {
 public:
  CVRKRungCommentData() = default;
  ~CVRKRungCommentData() override = default;

  // Start step of the rung-comment block.
  int GetStepNo() const { return m_nStepNo; }
  void SetStepNo(int v) { m_nStepNo = v; }
  // Place among the rung comments at that step, 0 to 15.
  int GetSeqNo() const { return m_nSeqNo; }
  void SetSeqNo(int v) { m_nSeqNo = v; }
  // Ladder line holding the comment.
  int GetLineNo() const { return m_nLineNo; }
  void SetLineNo(int v) { m_nLineNo = v; }
  void GetRungComment(QString& out) const { out = m_strText; }
  QString GetRungComment() const { return m_strText; }
  void SetRungComment(const QString& text) { m_strText = text; }

 private:
  int m_nStepNo = 0;
  int m_nSeqNo = 0;
  int m_nLineNo = 0;
  QString m_strText;
};

class CVRKLineCommentData : public CObject {
 public:
  CVRKLineCommentData() = default;
  ~CVRKLineCommentData() override = default;

  // Step of the instruction carrying the comment.
  int GetStepNo() const { return m_nStepNo; }
  void SetStepNo(int v) { m_nStepNo = v; }
  void GetLineComment(QString& out) const { out = m_strText; }
  QString GetLineComment() const { return m_strText; }
  void SetLineComment(const QString& text) { m_strText = text; }

 private:
  int m_nStepNo = 0;
  QString m_strText;
};

// Lists that own their records: the destructor deletes every record.
template <class Record>
class CVRKCommentDataList : public CObArray {
 public:
  CVRKCommentDataList() = default;
  ~CVRKCommentDataList() override {
    for (CObject* record : *this) delete record;
    RemoveAll();
  }
  CVRKCommentDataList(const CVRKCommentDataList&) = delete;
  CVRKCommentDataList& operator=(const CVRKCommentDataList&) = delete;

  Record* GetRecord(int index) const { return static_cast<Record*>(GetAt(index)); }
};

class CVRKRungCommentDataList : public CVRKCommentDataList<CVRKRungCommentData> {};
class CVRKLineCommentDataList : public CVRKCommentDataList<CVRKLineCommentData> {};
