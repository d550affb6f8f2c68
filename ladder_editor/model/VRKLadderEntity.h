#pragma once
// The eighteen kinds of ladder cell and their common base.
//
//   kind                         code  type text            title                      dialog
//   CVRKLadderEntityVHLine         32  Ladder_label         Horizontal line            none
//   CVRKLadderEntityHLine          48  Ladder_label         Horizontal line            none
//   CVRKLadderEntityHArrowLine     49  Ladder_label         Horizontal Line of Label   none
//   CVRKLadderEntityVLine          64  Ladder_label         "Vertical line "           none
//   CVRKLadderEntityOpen           80  Ladder_label         Normally Open Contact      9000
//   CVRKLadderEntityNOpen          96  Ladder_label         Normally Open Contact      9000
//   CVRKLadderEntityReverse        97  Ladder_coil          NOT Junction               9000
//   CVRKLadderEntityCoil          112  Ladder_coil          Output contact             9000
//   CVRKLadderEntityCoilP         113  Ladder_coil          Output contact             9000
//   CVRKLadderEntityCoilF         114  Ladder_coil          Output contact             9000
//   CVRKLadderEntityAppCmd        128  Ladder_label         Normally Open Contact      9010
//   CVRKLadderEntityAppCmdInput   129  Ladder_AppCmdInput   Normally Open Contact      9010
//   CVRKLadderEntityAppCmdLabel   130  Ladder_AppCmdLabel   LABEL                      9010
//   CVRKLadderEntityUpPulse       256  Ladder_UpPulse       Normally Open Contact      9000
//   CVRKLadderEntityDownPulse     257  Ladder_DownPulse     Normally Open Contact      9000
//   CVRKLadderEntitySet           258  Ladder_coil          Output contact             9000
//   CVRKLadderEntityReset         259  Ladder_coil          Output contact             9000
//   CVRKLadderEntityUserFunction 2432  Ladder_label         Normally Open Contact      9020
//
// Every kind's default and minimum size is 48 x 14, with no maximum. HLine,
// VLine and HArrowLine serve the editor's own drawing (temporary link pieces
// and the continuation marker of wrapped lines) and never stand in the grid.
//
// The package, font name, background colour, display options, stereotype,
// old id and point size come with the diagram-editor heritage of the cells:
// they are carried, copied and written to the text form, and nothing else
// acts on them; bold, italic and underline decide the fonts of the texts.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

#include "ladder_editor/model/DiagramEntity.h"
#include "ladder_editor/model/Tokenizer.h"

class CVRKLadderEntity : public CDiagramEntity {
 public:
  CVRKLadderEntity();
  ~CVRKLadderEntity() override;

  std::unique_ptr<CDiagramEntity> Clone() override;
  // The base copy, then a fresh name; from another ladder cell also its
  // package, background colour, font (its tool options' face name), display
  // options and, as old id, its name. From a cell that is no ladder cell
  // only the old id: the ladder fields stay as they are.
  void Copy(CDiagramEntity* source) override;
  int FromString(const QString& text) override;
  QString GetString() const override;
  void SetRect(double left, double top, double right, double bottom) override;
  using CDiagramEntity::SetRect;

  // A ladder cell read from its text form; null when the text is not one.
  static std::unique_ptr<CDiagramEntity> CreateFromString(const QString& text);

  // Link points of the rectangle: 1 left middle, 2 right middle, 4 top
  // middle, 8 bottom middle, 16 top-left, 32 bottom-right; (-1, -1) else.
  virtual QPoint GetLinkPosition(int type) const;
  // Which link point the point is on (within one unit); 0 for none.
  virtual int GetLinkCode(const QPoint& point) const;
  // The marker square around a link point.
  virtual CellRect GetLinkMarkerRect(int type) const;
  // Keeps the minimum size at (default width, max(default height, height)).
  virtual void CalcRestraints() {}

  // The tool options' font face name; empty without tool options.
  QString GetFont() const;
  void SetFont(const QString& name) { m_strFontName = name; }
  quint32 GetBkColor() const { return Kept().bkColor; }
  void SetBkColor(quint32 colour) { Keep(&KeptFields::bkColor, colour); }
  QString GetPackage() const { return Kept().package; }
  void SetPackage(const QString& v) { Keep(&KeptFields::package, v); }
  QString GetStereotype() const { return Kept().stereotype; }
  void SetStereotype(const QString& v) { Keep(&KeptFields::stereotype, v); }
  // The name of the cell this one was copied from.
  QString GetOldId() const { return m_bOldIdPending ? EntityNameText(m_nOldIdNumber) : Kept().oldId; }
  void SetOldId(const QString& v) {
    Keep(&KeptFields::oldId, v);
    m_bOldIdPending = false;
  }
  int GetDisplayOptions() const { return Kept().displayOptions; }
  void SetDisplayOptions(int v) {
    Keep(&KeptFields::displayOptions, v);
    CalcRestraints();
  }
  // The font-name field as stored (nothing draws with it).
  QString GetStoredFontName() const { return m_strFontName; }

 protected:
  CVRKLadderEntity(const CVRKLadderEntity& other, MemberCopy copy);
  // The ladder half of the fast clone (CDiagramEntity::FinishMemberClone):
  // the names drawn as by a new cell and Copy, and Copy's ladder fields.
  void FinishMemberClone(const CVRKLadderEntity& source, const CVRKLadderEntity& model);

  // The tail of the text form after the base line; FromString's reading of
  // the fields after the group.
  virtual QString GetTail() const;
  virtual void ReadTail(const Tokenizer& fields);

 private:
  // The text first, next to the base's texts (DiagramEntity.h); the
  // package, stereotype, old id, background colour and display options are
  // kept fields of the base.
  QString m_strFontName;
  // While m_bOldIdPending, the source's name number stands for the old id
  // (a source whose name text was never made).
  int m_nOldIdNumber = 0;
  bool m_bOldIdPending = false;

  // The old id from the source's name as it is now.
  void TakeOldId(const CDiagramEntity& source);
};

// What the eighteen kinds share: identity set by the constructor, point size
// and font attributes, the longer text-form tail, the HTML export and the
// restraint calculation.
class CVRKLadderKind : public CVRKLadderEntity {
 public:
  // Format 2: an absolutely placed HTML block with the title; else empty.
  QString Export(unsigned int format = 0) const override;
  void SetRect(double left, double top, double right, double bottom) override;
  void SetRect(const CellRect& rect) override;
  void SetTitle(const QString& title) override;
  int GetLinkCode(const QPoint& point) const override;
  void CalcRestraints() override;

  int GetBold() const { return Kept().bold; }
  void SetBold(int v) { Keep(&KeptFields::bold, v); }
  int GetItalic() const { return Kept().italic; }
  void SetItalic(int v) { Keep(&KeptFields::italic, v); }
  int GetUnderline() const { return Kept().underline; }
  void SetUnderline(int v) { Keep(&KeptFields::underline, v); }
  // The tool options' font size, or 12 without tool options.
  int GetPointsize() const;
  // Records a different size and recalculates the restraints.
  void SetPointsize(int size);

 protected:
  // The font of the cell's texts: the tool options' face and size (12
  // without), scaled by the zoom, or 24 at the zoom while printing.
  kv::FontSpec CellFont(int print) const;
  // Dotted and 1 pixel wide in mode 1, else solid of the line width; black.
  kv::PenSpec LinePen(int mode) const;
  // Sets the text colour (blue for a selected cell in mode 1) and draws the
  // operand's texts, or with box 1 the instruction box, through the base;
  // the previous colour is set back.
  void DrawTexts(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
                 int box, int print);
  // The shared drawing of the instruction boxes and the user-function box.
  void DrawBox(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
               int print);

  // The setters' results in the kept fields are those of `start` (made by
  // KindKeptFields with the same arguments, and shared by every cell of the
  // kind), so that a new cell owns none.
  CVRKLadderKind(int ladderCode, const QString& title, const QString& type, unsigned int templateId,
                 const KeptFields& start);
  static const KeptFields& KindKeptFields(const QString& title, const QString& type, unsigned int templateId);
  CVRKLadderKind(const CVRKLadderKind& other, MemberCopy copy) : CVRKLadderEntity(other, copy) {}
  // The whole fast clone after the member copy of the source.
  void FinishKindClone(const CVRKLadderKind& source, const CVRKLadderKind& model) {
    FinishMemberClone(source, model);
    Keep(&KeptFields::pointSize, model.Kept().pointSize);
    SetBold(model.GetBold());
    SetItalic(model.GetItalic());
    SetUnderline(model.GetUnderline());
  }

  QString GetTail() const override;
  void ReadTail(const Tokenizer& fields) override;
};

// Clone, New and the text-form factory of one kind.
//
// A new cell of a kind is the same as every other new cell of the kind but
// for its name. New therefore copies, member for member, a model cell of the
// kind made once (which draws a name of its own then), and draws the name the
// constructor would have drawn; this costs far less than the constructor's
// setters. Clone copies the source member for member and takes from the
// model what Copy leaves to a new cell; CloneTwin copies a clone.
template <class Kind>
class CVRKLadderKindOf : public CVRKLadderKind {
 public:
  // What a model copy needs; only this class makes one.
  class ModelKey {
    friend class CVRKLadderKindOf;
    ModelKey() = default;
  };
  CVRKLadderKindOf(const CVRKLadderKindOf& model, ModelKey) : CVRKLadderKind(model, MemberCopy{}) {}

  // The same as std::make_unique<Kind>().
  static std::unique_ptr<Kind> New() {
    std::unique_ptr<Kind> cell(new Kind(Model(), ModelKey()));
    cell->DrawName();
    return cell;
  }
  // The same as New() followed by Copy(this), made from a member copy of
  // this cell.
  std::unique_ptr<CDiagramEntity> Clone() override {
    std::unique_ptr<Kind> copy(new Kind(*this, ModelKey()));
    copy->FinishKindClone(*this, Model());
    return copy;
  }
  std::unique_ptr<CDiagramEntity> CloneTwin() const override {
    std::unique_ptr<Kind> twin(new Kind(*this, ModelKey()));
    twin->DrawCloneName();
    return twin;
  }
  // A new cell of the kind read from the text; null when its header is not
  // the kind's type text.
  static std::unique_ptr<CDiagramEntity> CreateFromString(const QString& text) {
    auto cell = std::make_unique<Kind>();
    if (cell->FromString(text) == 0) return nullptr;
    return cell;
  }

 protected:
  CVRKLadderKindOf(int ladderCode, const QString& title, const QString& type, unsigned int templateId)
      : CVRKLadderKind(ladderCode, title, type, templateId, KindStart(title, type, templateId)) {}

 private:
  // The kept fields every new cell of the kind has; a kind's constructor
  // always passes the same arguments.
  static const KeptFields& KindStart(const QString& title, const QString& type, unsigned int templateId) {
    static const KeptFields& start = KindKeptFields(title, type, templateId);
    return start;
  }

  // The new cell of the kind that the others copy; made on first use. Its
  // kept fields are shared by the cells made from it (DiagramEntity.h).
  static const Kind& Model() {
    static const Kind model = [] {
      Kind made;
      made.ShareKeptFields();
      return Kind(made, ModelKey());
    }();
    return model;
  }
};

class CVRKLadderEntityVHLine : public CVRKLadderKindOf<CVRKLadderEntityVHLine> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityVHLine();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityHLine : public CVRKLadderKindOf<CVRKLadderEntityHLine> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityHLine();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityHArrowLine : public CVRKLadderKindOf<CVRKLadderEntityHArrowLine> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityHArrowLine();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityVLine : public CVRKLadderKindOf<CVRKLadderEntityVLine> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityVLine();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityOpen : public CVRKLadderKindOf<CVRKLadderEntityOpen> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityOpen();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
  // An open contact keeps its minimum size whatever its rectangle.
  void CalcRestraints() override {}
};
class CVRKLadderEntityNOpen : public CVRKLadderKindOf<CVRKLadderEntityNOpen> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityNOpen();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityReverse : public CVRKLadderKindOf<CVRKLadderEntityReverse> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityReverse();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityCoil : public CVRKLadderKindOf<CVRKLadderEntityCoil> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityCoil();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityCoilP : public CVRKLadderKindOf<CVRKLadderEntityCoilP> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityCoilP();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityCoilF : public CVRKLadderKindOf<CVRKLadderEntityCoilF> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityCoilF();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityAppCmd : public CVRKLadderKindOf<CVRKLadderEntityAppCmd> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityAppCmd();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityAppCmdInput : public CVRKLadderKindOf<CVRKLadderEntityAppCmdInput> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityAppCmdInput();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;

  // The text without a leading "LOAD", "AND" or "OR" (tested in that order).
  static QString GetCompareCommand(const QString& text);
  // "LOAD", "AND" or "OR" followed by the comparison of the command text.
  QString MakeLOAD() const;
  QString MakeAND() const;
  QString MakeOR() const;
};
class CVRKLadderEntityAppCmdLabel : public CVRKLadderKindOf<CVRKLadderEntityAppCmdLabel> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityAppCmdLabel();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityUpPulse : public CVRKLadderKindOf<CVRKLadderEntityUpPulse> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityUpPulse();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityDownPulse : public CVRKLadderKindOf<CVRKLadderEntityDownPulse> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityDownPulse();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntitySet : public CVRKLadderKindOf<CVRKLadderEntitySet> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntitySet();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityReset : public CVRKLadderKindOf<CVRKLadderEntityReset> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityReset();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};
class CVRKLadderEntityUserFunction : public CVRKLadderKindOf<CVRKLadderEntityUserFunction> {
 public:
  using CVRKLadderKindOf::CVRKLadderKindOf;
  CVRKLadderEntityUserFunction();
  void Draw(kv::Painter* dc, int mode, int debugMode, int monitorMode, int displayMode, const CellRect& rect,
            int print) override;
};

// A new cell of the kind that the ladder code names; null for codes without
// a kind.
std::unique_ptr<CDiagramEntity> CreateLadderEntity(int ladderCode);
