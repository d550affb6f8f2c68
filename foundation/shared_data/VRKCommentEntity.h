#pragma once
// A numbered comment line and its text form: the line number written with
// `kind` digits (3 or 5), the comment, and a carriage return.

#include <QString>

#include "foundation/device_map/ObArray.h"

class CVRKCommentEntity : public CObject {
 public:
  // Line number 0, empty texts.
  explicit CVRKCommentEntity(int kind);
  CVRKCommentEntity(int kind, unsigned lineNumber, const QString& text);
  // Kind 5.
  CVRKCommentEntity(unsigned lineNumber, const QString& text);
  ~CVRKCommentEntity() override = default;

  // For kind 3 or 5 builds the text form ("%03d" or "%05d" of the line
  // number, the comment, a carriage return), keeps it and returns it; for
  // any other kind returns the kept text form as it stands.
  QString GetMakeString();
  // Takes a text form: keeps it, reads the line number from its first `kind`
  // characters (their leading decimal digits) and the comment from the rest
  // without its closing carriage return.
  void Parsing(const QString& text);

  QString GetComment() const { return comment; }
  void SetComment(const QString& text) { comment = text; }
  unsigned GetLineNum() const { return lineNum; }
  void SetLineNum(unsigned lineNumber) { lineNum = lineNumber; }

  int kind;
  unsigned lineNum = 0;
  QString comment;
  QString madeText;
};
