#pragma once
// One cell of the ladder grid: a contact, a coil, a link, one piece of an
// instruction box or a user-function box. Every kind derives from
// CVRKLadderEntity (VRKLadderEntity.h); this base carries what all kinds
// share: the place in the model and view grids, the shape within a box, the
// flags and link state, the texts, the operand, the selection state, the
// rectangle used for drawing and hit testing, and the features of a general
// diagram object (title, name, group, commands, property dialog, text form).
//
// Ladder codes: 32 link cell, 48 horizontal line, 49 horizontal arrow line,
// 64 vertical line, 80 open contact, 96 closed contact, 97 NOT, 112 coil,
// 113 rising-edge coil, 114 falling-edge coil, 128 instruction box,
// 129 comparison box, 130 label box, 256 rising-edge contact, 257 falling-edge
// contact, 258 set coil, 259 reset coil, 2432 user-function box. 0, 16 and 144
// are tools of the ladder editor with no cell.
//
// The instruction-box layout of the catalogue, which stands below this
// library, builds cells through the base kv::LayoutCell.
//
// Cells live on the GUI thread only.

#include <qnamespace.h>
#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>

#include "CellRect.h"
#include "Painter.h"
#include "foundation/app_command/LayoutCell.h"
#include "foundation/device_map/ObArray.h"
#include "foundation/device_map/VRKUsedDeviceEntity.h"

class CDiagramEntityContainer;
class CVRKDeviceContainer;
class CVRKDeviceEntity;
class CVRKToolOption;
class CVRKUserFuncEntity;
class PropertyDialog;
class QMenu;
class QWidget;

// The next number of the process-wide counter behind the cells' unique names
// (NextEntityName, below).
int NextEntityNumber();

// Ladder codes of the cell kinds.
enum LadderCode : int {
  kLadderVHLine = 32,
  kLadderHLine = 48,
  kLadderHArrowLine = 49,
  kLadderVLine = 64,
  kLadderOpen = 80,
  kLadderNotOpen = 96,
  kLadderReverse = 97,
  kLadderCoil = 112,
  kLadderCoilP = 113,
  kLadderCoilF = 114,
  kLadderAppCmd = 128,
  kLadderAppCmdInput = 129,
  kLadderAppCmdLabel = 130,
  kLadderUpPulse = 256,
  kLadderDownPulse = 257,
  kLadderSet = 258,
  kLadderReset = 259,
  kLadderUserFunction = 2432,
};

// Commands a cell answers (DoMessage) and offers in its popup menu.
enum DiagramCommand : int {
  kCmdCut = 100,
  kCmdCopy = 101,
  kCmdDuplicate = 102,
  kCmdProperties = 103,
  kCmdUp = 104,
  kCmdDown = 105,
  kCmdFront = 106,
  kCmdBottom = 107,
  kCmdSelectGroup = 108,
};

// Length of the binary cell record.
inline constexpr int kCellRecordSize = 576;

class CDiagramEntity : public kv::LayoutCell {
 public:
  CDiagramEntity();
  ~CDiagramEntity() override;
  // Cells are not copied as values: Clone and Copy make copies.
  CDiagramEntity& operator=(const CDiagramEntity&) = delete;

  // Cells of every kind come from kv::CellPool (CellPool.h); owners delete
  // them as usual.
  static void* operator new(std::size_t size);
  static void operator delete(void* cell, std::size_t size) noexcept;

  // Rectangle 0,0,0,0, marker size 4 x 4, minimum 1 x 1, no maximum, not
  // selected, no parent, empty name.
  virtual void Clear();

  // Copies: a new cell of a kind made a copy of this one with Copy; the kind
  // clones then set the kind's ladder code. The caller owns the new cell.
  virtual std::unique_ptr<CDiagramEntity> Clone();
  virtual std::unique_ptr<CDiagramEntity> CloneAppCmdInput();
  virtual std::unique_ptr<CDiagramEntity> CloneLabel();
  virtual std::unique_ptr<CDiagramEntity> CloneVHLine();
  virtual std::unique_ptr<CDiagramEntity> CloneReverse();
  virtual std::unique_ptr<CDiagramEntity> CloneOpen();
  virtual std::unique_ptr<CDiagramEntity> CloneAppCmd();
  virtual std::unique_ptr<CDiagramEntity> CloneUpPulse();
  virtual std::unique_ptr<CDiagramEntity> CloneDownPulse();
  virtual std::unique_ptr<CDiagramEntity> CloneNotOpen();
  virtual std::unique_ptr<CDiagramEntity> CloneNot();  // always null
  virtual std::unique_ptr<CDiagramEntity> CloneSet();
  virtual std::unique_ptr<CDiagramEntity> CloneReset();
  virtual std::unique_ptr<CDiagramEntity> CloneCoil();
  virtual std::unique_ptr<CDiagramEntity> CloneCoilP();
  virtual std::unique_ptr<CDiagramEntity> CloneCoilF();
  virtual std::unique_ptr<CDiagramEntity> CloneCoilUpPulse();    // a coil P
  virtual std::unique_ptr<CDiagramEntity> CloneCoilDownPulse();  // a coil F
  // A copy of this cell of its kind but for the name, drawn as Clone draws
  // names. For a cell made by Clone from a source that has not changed
  // since, the same as cloning that source again and making the changes
  // this cell has had. Null from this base (the ladder kinds make one).
  virtual std::unique_ptr<CDiagramEntity> CloneTwin() const { return nullptr; }

  // Makes this cell a copy of the source. Not copied: edit info, move edit
  // info, vertical-link partner and width, line-comment positions and
  // rectangles, converter markers, break marks, number display mode, move
  // and selection-add flags, saved position, zoom, label, group, property
  // dialog, repeat count, tool options and default size. A null source only
  // clears the cell; the cell itself as source changes nothing.
  virtual void Copy(CDiagramEntity* source);

  // Text form: "type:left,top,right,bottom,title,name,group;".
  virtual int FromString(const QString& text);
  virtual QString Export(unsigned int format = 0) const;
  virtual QString GetString() const;
  QString GetDefaultGetString() const;
  // Splits "header:rest" at the colon: the trimmed header is returned and the
  // text becomes the trimmed rest. Anything but two parts: empty, text kept.
  QString GetHeaderFromString(QString& text) const;
  // Reads the rectangle, title, name and group; the text keeps the fields
  // after them. 0 with fewer than seven fields, and nothing changes.
  int GetDefaultFromString(QString& text);
  // FromString on the given text, which keeps the fields after the group.
  int LoadFromString(QString& text);
  // A plain cell read from its text form; null when the text is not one.
  static std::unique_ptr<CDiagramEntity> CreateFromString(const QString& text);

  // The 576-byte cell record. The writer grows a shorter buffer to the record
  // length and returns it; the readers refuse data shorter than the record
  // (or than 8 bytes for the two codes) with 0 and change nothing.
  virtual int GetLadderCodeFromBin(int& ladderCode, int& commandCode, QByteArrayView data) const;
  virtual int ParsingEntityFromBin(QByteArrayView data);
  virtual int CreateBinFromEntity(QByteArray& buffer) const;
  // A plain cell read from a record; null when the data is too short.
  static std::unique_ptr<CDiagramEntity> CreateEntityFromBin(QByteArrayView data);
  // The cell's XML element.
  virtual QString CreateXMLFromEntity() const;

  // Model position (also read as the comment position).
  void SetCmtPosition(const QPoint& p) { SetCmtPosition(p.x(), p.y()); }
  void SetCmtPosition(int line, int column) {
    m_nLineNo = line;
    m_nColNo = column;
  }
  QPoint GetCmtPosition() const { return QPoint(m_nLineNo, m_nColNo); }
  int GetCmtLine() const { return m_nLineNo; }
  int GetCmtCol() const { return m_nColNo; }
  int GetLineNo() const { return m_nLineNo; }
  void SetLineNo(int v) { m_nLineNo = v; }
  int GetColNo() const { return m_nColNo; }
  void SetColNo(int v) { m_nColNo = v; }

  int GetEditInfo() const { return m_nEditInfo; }
  void SetEditInfo(int v) { m_nEditInfo = v; }
  int GetMoveEditInfo() const { return m_nMoveEditInfo; }
  void SetMoveEditInfo(int v) { m_nMoveEditInfo = v; }

  int GetLadderCode() const override { return m_nLadderCode; }
  virtual void SetLadderCode(int v) { m_nLadderCode = v; }
  int GetCmdCode() const { return m_nCmdCode; }
  void SetCmdCode(int v) { m_nCmdCode = v; }

  // The vertical link leaves the last piece of a box only: on any other piece
  // the flag is set to 0 whatever is asked.
  int GetVLadderFlag() const { return m_nVLadderFlag; }
  virtual void SetVLadderFlag(int flag);
  int GetVLadderFlagForMove() const { return m_nVLadderFlagForMove; }
  void SetVLadderFlagForMove(int v) { m_nVLadderFlagForMove = v; }
  int GetVWidth() const { return m_nVWidth; }
  void SetVWidth(int v) { m_nVWidth = v; }
  int GetHLadderFlag() const { return m_nHLadderFlag; }
  void SetHLadderFlag(int v) { m_nHLadderFlag = v; }
  CDiagramEntity* GetVLine() const { return m_pVLine; }
  void SetVLine(CDiagramEntity* cell) { m_pVLine = cell; }

  int GetOrgLineNo() const { return m_nOrgLineNo; }
  void SetOrgLineNo(int v) { m_nOrgLineNo = v; }
  int GetOrgColNo() const { return m_nOrgColNo; }
  void SetOrgColNo(int v) { m_nOrgColNo = v; }
  int GetSaveLineNo() const { return m_nSaveLineNo; }
  void SetSaveLineNo(int v) { m_nSaveLineNo = v; }
  int GetSaveColNo() const { return m_nSaveColNo; }
  void SetSaveColNo(int v) { m_nSaveColNo = v; }
  int GetWALineNo() const { return m_nWALineNo; }
  void SetWALineNo(int v) { m_nWALineNo = v; }
  int GetWAColNo() const { return m_nWAColNo; }
  void SetWAColNo(int v) { m_nWAColNo = v; }
  int GetWAOrgLineNo() const { return m_nWAOrgLineNo; }
  void SetWAOrgLineNo(int v) { m_nWAOrgLineNo = v; }
  int GetWAOrgColNo() const { return m_nWAOrgColNo; }
  void SetWAOrgColNo(int v) { m_nWAOrgColNo = v; }

  // Shape within an instruction box (set by the box layout).
  int GetLineCnt() const { return m_nLineCnt; }
  void SetLineCnt(int v) override { m_nLineCnt = v; }
  int GetColCnt() const { return m_nColCnt; }
  void SetColCnt(int v) override { m_nColCnt = v; }
  int GetLineOffsetNo() const { return m_nLineOffsetNo; }
  void SetLineOffsetNo(int v) override { m_nLineOffsetNo = v; }
  int GetColOffsetNo() const { return m_nColOffsetNo; }
  void SetColOffsetNo(int v) override { m_nColOffsetNo = v; }
  int GetFirstCellFlag() const { return m_nFirstCellFlag; }
  void SetFirstCellFlag(int v) override { m_nFirstCellFlag = v; }
  void GetSymbolString(QString& out) const { out = Kept().symbol; }
  QString GetSymbolString() const { return Kept().symbol; }
  void SetSymbolString(const QString& v) override { Keep(&KeptFields::symbol, v); }
  int GetDrawKind() const { return Kept().drawKind; }
  void SetDrawKind(int v) override { Keep(&KeptFields::drawKind, v); }
  unsigned int GetDrawFormat() const { return Kept().drawFormat; }
  void SetDrawFormat(unsigned int v) override { Keep(&KeptFields::drawFormat, v); }
  int GetInputFlag() const { return Kept().inputFlag; }
  void SetInputFlag(int v) override { Keep(&KeptFields::inputFlag, v); }
  int GetOutputFlag() const { return Kept().outputFlag; }
  void SetOutputFlag(int v) override { Keep(&KeptFields::outputFlag, v); }
  int GetNotInputFlag() const { return Kept().notInputFlag; }
  void SetNotInputFlag(int v) override { Keep(&KeptFields::notInputFlag, v); }
  int GetNotOutputFlag() const { return Kept().notOutputFlag; }
  void SetNotOutputFlag(int v) override { Keep(&KeptFields::notOutputFlag, v); }
  int GetStartPosFlag() const { return m_nStartPosFlag; }
  void SetStartPosFlag(int v) override { m_nStartPosFlag = v; }
  QString GetCmdString() const { return m_strCmdString; }
  void SetCmdString(const QString& v) override { m_strCmdString = v; }

  // Selection state kept by the ladder editor.
  int GetSelLadder() const { return m_nSelLadder; }
  void SetSelLadder(int v) { m_nSelLadder = v; }
  int GetSelVLadder() const { return m_nSelVLadder; }
  void SetSelVLadder(int v) { m_nSelVLadder = v; }
  int GetSelAddFlag() const { return m_nSelAddFlag; }
  void SetSelAddFlag(int v) { m_nSelAddFlag = v; }
  int GetSelVAddFlag() const { return m_nSelVAddFlag; }
  void SetSelVAddFlag(int v) { m_nSelVAddFlag = v; }
  int GetMFlag() const { return m_nMFlag; }
  void SetMFlag(int v) { m_nMFlag = v; }

  // The operand. It always exists; the cell owns it.
  CVRKUsedDeviceEntity* GetUsedDeviceEntity() { return &m_operand; }
  const CVRKUsedDeviceEntity* GetUsedDeviceEntity() const { return &m_operand; }
  // Copies the source operand into the cell's own; a null source changes nothing.
  void SetUsedDeviceEntity(CVRKUsedDeviceEntity* source) override;
  // Binds the operand's stored codes to the map's devices.
  void MakeDeviceEntity(CVRKDeviceContainer* deviceMap);
  // Nothing to do: the operand makes its device text whenever it is asked
  // for (CVRKUsedDeviceEntity::GetTextDevice).
  void MakeDeviceEntityText();
  CVRKDeviceEntity* GetIndexRegister() const;
  void SetIndexRegister(CVRKDeviceEntity* index);
  int GetPointerDevice() const;
  void SetPointerDevice(int) {}  // has no effect
  int GetIsInDevice() const { return Kept().isInDevice; }
  void SetIsInDevice(int v) { Keep(&KeptFields::isInDevice, v); }

  // Geometry.
  double GetLeft() const { return m_left; }
  double GetRight() const { return m_right; }
  double GetTop() const { return m_top; }
  double GetBottom() const { return m_bottom; }
  void SetLeft(double v) { m_left = v; }
  void SetRight(double v) { m_right = v; }
  void SetTop(double v) { m_top = v; }
  void SetBottom(double v) { m_bottom = v; }
  // The four sides truncated to whole units.
  CellRect GetRect() const;
  // The vertical-link strip along the right edge, from the connection level
  // of the line above to this line's: d = height / 2 in display modes 3 and 4,
  // height / 6 otherwise; (right - link width, top - d, right, bottom - d).
  CellRect GetVRect(int displayMode) const;
  // GetVRect with each side multiplied by the zoom and rounded.
  CellRect GetZoomVRect(int displayMode) const;
  // Stores the sides, then keeps the size within the constraints (a limit of
  // -1 is none) and refreshes an open property dialog.
  virtual void SetRect(double left, double top, double right, double bottom);
  // Swaps reversed sides first.
  virtual void SetRect(const CellRect& rect);
  void MoveRect(double dx, double dy);
  void SetDefaultSize(const QSize& s) { Keep(&KeptFields::defaultSize, s); }
  QSize GetDefaultSize() const { return Kept().defaultSize; }
  void SetMinimumSize(const QSize& s) { m_minimumSize = s; }
  QSize GetMinimumSize() const { return m_minimumSize; }
  void SetMaximumSize(const QSize& s) { m_maximumSize = s; }
  QSize GetMaximumSize() const { return m_maximumSize; }
  void SetConstraints(const QSize& minimum, const QSize& maximum) {
    m_minimumSize = minimum;
    m_maximumSize = maximum;
  }
  double GetZoom() const { return m_zoom; }
  void SetZoom(double zoom) { m_zoom = zoom; }
  QSize GetMarkerSize() const { return Kept().markerSize; }
  void SetMarkerSize(const QSize& s) { Keep(&KeptFields::markerSize, s); }

  // Selection. Selecting a grouped cell that has a parent has the parent send
  // command 108 to all cells, so the rest of the group selects itself.
  void Select(int selected);
  int IsSelected() const { return m_nSelected; }
  // 1 when the (normalised) rectangles share an area.
  int BodyInRect(const CellRect& rect) const;
  void LineCommentSelect(int selected) { m_nLineCommentSelected = selected; }
  int IsLineCommentSelected() const { return m_nLineCommentSelected; }

  // Hit tests: 1 inside, 0 outside; right and bottom edges are outside.
  int GetHitCode(const QPoint& point, const CellRect& rect) const;
  int GetHitCode(const QPoint& point) const;
  // Against the vertical-link strip widened to the right by the link width.
  int GetHitCodeForVLine(const QPoint& point, int displayMode) const;
  int GetLineCommentHitCode(const QPoint& point, const CellRect& rect) const;
  int GetLineCommentHitCode(const QPoint& point) const;
  // The square of selection marker `code` (2 top-left, 3 top-middle,
  // 4 top-right, 5 bottom-left, 6 bottom-middle, 7 bottom-right, 8 left-middle,
  // 9 right-middle) for the rectangle; empty for other codes.
  CellRect GetSelectionMarkerRect(int code, const CellRect& rect) const;
  // The cursor for a hit code; none for codes other than 1 to 9.
  virtual std::optional<Qt::CursorShape> GetCursor(int hitCode) const;

  // Drawing. drawMode: 0 normal, 1 only the parts selected in the ladder
  // editor, 2 nothing, 3 the selection inverted; debugMode and monitorMode
  // are the container's (1 on); displayMode: 1 device name, 2 variable name,
  // 3 both, 4 device name and comment; printing is 1 while printing.
  //
  // The editor's entry: scales the rectangle by the zoom, draws the kind and
  // the vertical link, then the break-point marks and the inversion.
  virtual void DrawObject(kv::Painter* dc, int drawMode, int debugMode, int monitorMode, int displayMode,
                          double zoom, int printing);
  // The kind's symbol in the pixel rectangle; this base draws the rectangle.
  virtual void Draw(kv::Painter* dc, int drawMode, int debugMode, int monitorMode, int displayMode,
                    const CellRect& rect, int printing);
  // The vertical link down the right edge, when the cell has one.
  virtual void DrawVLine(kv::Painter* dc, int drawMode, int debugMode, int monitorMode, int displayMode,
                         const CellRect& rect, int printing);
  // The operand's texts, or the symbol of a cell without device; with
  // boxFrame 1 this cell's part of the instruction box outline, and with
  // monitorText 1 in monitor mode the monitored value.
  virtual void DrawDeviceEntity(int displayMode, int debugMode, int monitorMode, kv::Painter* dc,
                                const CellRect& rect, int boxFrame, int monitorText, int printing);
  // The operand's monitored value in the container's radix.
  virtual void DrawDeviceEntityForAppCmd(int displayMode, int debugMode, int valueForm, kv::Painter* dc,
                                         const CellRect& rect, const CellRect& textRect);
  // Hollow circles on the eight marker points, in the order 2, 3, 4, 5, 6, 7, 9, 8.
  virtual void DrawSelectionMarkers(kv::Painter* dc, const CellRect& rect) const;
  // The default GUI font with its height multiplied by the zoom.
  kv::FontSpec GetFont() const;

  // Commands. Returns 1 when the cell acted. 100 to 107 act only on a
  // selected cell with a parent; 103 answers whether the cell is selected;
  // 108 from another cell of the same group selects this one and returns 0.
  virtual int DoMessage(int message, CDiagramEntity* sender, QWidget* window);
  // Runs the property dialog of the cell's template (see PropertyDialog.h)
  // and returns its exit code; 2 when none can be shown.
  virtual int ShowProperties(QWidget* window, CObArray* cells, CVRKUserFuncEntity** function, CObArray* second,
                             int isNew, int unused);
  // The plain popup menu: Cut, Copy, Duplicate, Up, Down, To front, To back,
  // Properties; each action's objectName is its command number. Defined in
  // the editor library (VRKTovicLadderEditor), which holds the widgets.
  std::unique_ptr<QMenu> CreatePopupMenu(QWidget* parent) const;
  // Shows that menu at the point through the installed kv::EntityPopupMenu
  // and returns the command chosen (0 for none, and with none installed);
  // the window that asked hands it on (DoMessage through the container).
  virtual int ShowPopup(const QPoint& point, QWidget* window);

  // Diagram object fields.
  QString GetTitle() const { return Kept().title; }
  virtual void SetTitle(const QString& title) { Keep(&KeptFields::title, title); }
  QString GetName() const {
    if (m_bNamePending) WriteDrawnName();
    return m_strName;
  }
  void SetName(const QString& name) {
    m_strName = name;
    m_bNamePending = false;
  }
  // Gives the cell the next unique name (NextEntityName); its text is made
  // when the name is first read, so that a cell nobody asks holds none.
  void DrawName() {
    m_nNameNumber = NextEntityNumber();
    m_bNamePending = true;
  }
  // True while the name is a drawn number whose text is not made yet; the
  // number is then given.
  bool GetPendingName(int& number) const {
    number = m_nNameNumber;
    return m_bNamePending;
  }
  // DrawName after the name drawn by a new cell the result stands for; the
  // old text goes at once.
  void DrawCloneName() {
    NextEntityNumber();
    DrawName();
    m_strName = QString();
  }
  QString GetType() const { return Kept().type; }
  void SetType(const QString& type) { Keep(&KeptFields::type, type); }
  int GetLabel() const { return Kept().label; }
  void SetLabel(int label) { Keep(&KeptFields::label, label); }
  int GetGroup() const { return Kept().group; }
  void SetGroup(int group) { Keep(&KeptFields::group, group); }
  CDiagramEntityContainer* GetParent() const { return m_pParent; }
  void SetParent(CDiagramEntityContainer* parent) { m_pParent = parent; }
  QString GetComment() const { return Kept().comment; }
  void GetComment(QString& out) const { out = Kept().comment; }
  void SetComment(const QString& v) { Keep(&KeptFields::comment, v); }
  quint8 GetRepeatCnt() const { return m_nRepeatCnt; }
  void SetRepeatCnt(quint8 v) { m_nRepeatCnt = v; }
  void IncreaseRepeatCnt() { ++m_nRepeatCnt; }
  CVRKToolOption* GetToolOption() const { return Kept().toolOption; }
  void SetToolOption(CVRKToolOption* options) { Keep(&KeptFields::toolOption, options); }

  // Property dialog: the template the cell's kind registered (0 for none)
  // and the dialog while one is open for the cell.
  void SetPropertyDialog(unsigned int templateId) { Keep(&KeptFields::propertyTemplate, templateId); }
  unsigned int GetPropertyDialogTemplate() const { return Kept().propertyTemplate; }
  PropertyDialog* GetPropertyDialog() const { return Kept().openDialog; }

  // Line comment carried by the cell.
  void SetLineComment(const QString& v) { m_strLineComment = v; }
  QString GetLineComment() const { return m_strLineComment; }
  void GetLineComment(QString& out) const { out = m_strLineComment; }
  int GetLineCommentLineNo() const { return m_nLineCommentLineNo; }
  void SetLineCommentLineNo(int v) { m_nLineCommentLineNo = v; }
  int GetOrgLineCommentLineNo() const { return m_nOrgLineCommentLineNo; }
  void SetOrgLineCommentLineNo(int v) { m_nOrgLineCommentLineNo = v; }
  int GetLineCommentColNo() const { return m_nLineCommentColNo; }
  void SetLineCommentColNo(int v) { m_nLineCommentColNo = v; }
  int GetOrgLineCommentColNo() const { return m_nOrgLineCommentColNo; }
  void SetOrgLineCommentColNo(int v) { m_nOrgLineCommentColNo = v; }
  int GetWALineCommentLineNo() const { return m_nWALineCommentLineNo; }
  void SetWALineCommentLineNo(int v) { m_nWALineCommentLineNo = v; }
  int GetWAOrgLineCommentLineNo() const { return m_nWAOrgLineCommentLineNo; }
  void SetWAOrgLineCommentLineNo(int v) { m_nWAOrgLineCommentLineNo = v; }
  int GetWALineCommentColNo() const { return m_nWALineCommentColNo; }
  void SetWALineCommentColNo(int v) { m_nWALineCommentColNo = v; }
  int GetWAOrgLineCommentColNo() const { return m_nWAOrgLineCommentColNo; }
  void SetWAOrgLineCommentColNo(int v) { m_nWAOrgLineCommentColNo = v; }
  CellRect GetLineCommentRect() const { return Kept().lineCommentRect; }
  void SetLineCommentRect(int left, int top, int width, int height) {
    SetLineCommentRect(CellRect(left, top, left + width, top + height));
  }
  void SetLineCommentRect(const CellRect& rect) { Keep(&KeptFields::lineCommentRect, rect); }
  CellRect GetOrgLineCommentRect() const { return Kept().orgLineCommentRect; }
  void SetOrgLineCommentRect(const CellRect& rect) { Keep(&KeptFields::orgLineCommentRect, rect); }
  void SetOrgLineRect(int left, int top, int width, int height) {
    SetOrgLineCommentRect(CellRect(left, top, left + width, top + height));
  }
  int GetBlkColIndex() const { return m_nBlkColIndex; }
  void SetBlkColIndex(int v) { m_nBlkColIndex = v; }

  // Markers of the instruction-list converter and the debugger.
  int GetPushLoadPop() const { return m_nPushLoadPop; }
  void SetPushLoadPop(int v) { m_nPushLoadPop = v; }
  int GetSubPushLoadPop() const { return m_nSubPushLoadPop; }
  void SetSubPushLoadPop(int v) { m_nSubPushLoadPop = v; }
  int GetCvtTool() const { return m_nCvtTool; }
  void SetCvtTool(int v) { m_nCvtTool = v; }
  int GetBreakPoint() const { return Kept().breakPoint; }
  void SetBreakPoint(int v) { Keep(&KeptFields::breakPoint, v); }
  int GetCurBreak() const { return Kept().curBreak; }
  void SetCurBreak(int v) { Keep(&KeptFields::curBreak, v); }
  int GetTypeDisplayDeviceValue() const { return Kept().typeDisplayDeviceValue; }
  void SetTypeDisplayDeviceValue(int v) { Keep(&KeptFields::typeDisplayDeviceValue, v); }

  // Instruction identity (set by the box layout).
  int GetCommandID() const { return m_nCommandID; }
  void SetCommandID(int id) override { m_nCommandID = id; }
  QString GetCommandName() const { return m_strCommandName; }
  void SetCommandName(const QString& name) override { m_strCommandName = name; }
  int GetLabelIndex() const { return Kept().labelIndex; }
  void SetLabelIndex(int v) { Keep(&KeptFields::labelIndex, v); }

  // Hands four debug lines (address, position, symbol, command text) to the
  // dump writer.
  void Dump(const QString& fileName) const;

 protected:
  // A member-for-member copy, name included. The kinds make their new cells
  // this way from a cell made once (CVRKLadderKindOf): the copy of a fresh
  // cell is a fresh cell.
  struct MemberCopy {};
  CDiagramEntity(const CDiagramEntity& other, MemberCopy) : CDiagramEntity(other) {}

  // The fast clone of a kind, after a member copy of the source: the copy
  // takes from the model (a new cell of its kind) every member Copy leaves
  // to a new cell, redoes Copy's steps that depend on the order (rectangle,
  // constraints, title, vertical link, selection), and keeps the name the
  // source had. The result is what a new cell of the kind becomes with
  // Copy(source).
  void FinishMemberClone(const CDiagramEntity& source, const CDiagramEntity& model);

  // The clones the instruction-box layout asks for through its base.
  std::unique_ptr<kv::LayoutCell> CloneForLayout(CloneKind kind) override;

  // Pen width of the vertical link and of the kinds' lines.
  int GetLineWidth() const { return Kept().lineWidth; }

  // The fields a cell seldom changes from what every new cell of its kind
  // has: the kind's texts and dialog, the instruction-box attributes and
  // symbol, the cell comment, the line-comment rectangles, the debugger
  // marks and the ladder kinds' diagram heritage (VRKLadderEntity.h). A new cell of a
  // kind shares those of the kind's model cell; a cell that sets one of them
  // to another value gets its own copy first. A link cell thus holds one
  // pointer instead of them, and copying or freeing it touches none of them.
  struct KeptFields {
    QString type = QStringLiteral("basic");
    QString title;
    QString symbol = QStringLiteral("Application Instructions");
    QString comment;
    CellRect lineCommentRect;
    CellRect orgLineCommentRect;
    QSize markerSize = QSize(4, 4);
    QSize defaultSize;
    // Grid cells draw with their container's tool options; the editor gives
    // its own to the cells it draws by itself.
    CVRKToolOption* toolOption = nullptr;
    // The dialog while one is open for the cell.
    PropertyDialog* openDialog = nullptr;
    int label = 0;
    int group = 0;
    unsigned int propertyTemplate = 0;
    int lineWidth = 1;
    int breakPoint = 0;
    int curBreak = 0;
    int typeDisplayDeviceValue = 16;
    int isInDevice = 0;
    int inputFlag = 0;
    int outputFlag = 0;
    int drawKind = 0;
    unsigned int drawFormat = 0;
    int notInputFlag = 0;
    int notOutputFlag = 0;
    int labelIndex = -1;
    // CVRKLadderEntity and CVRKLadderKind.
    QString package;
    QString stereotype;
    QString oldId;
    quint32 bkColor = 0;
    int displayOptions = 0;
    int pointSize = 0;
    int bold = 0;
    int italic = 0;
    int underline = 0;

    // Kept fields come from the cell pool, as the cells do.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
  };
  const KeptFields& Kept() const { return *m_kept.fields; }
  // Sets a kept field; the cell's own copy is made only when the value
  // differs from the one it shares.
  template <typename T, typename V>
  void Keep(T KeptFields::*field, const V& value) {
    if (!SameValue(m_kept.fields->*field, value)) OwnKept().*field = value;
  }
  // Makes the kept fields of this cell the ones that the cells copied from
  // it share, for the life of the process (the kinds' model cells).
  void ShareKeptFields();
  // Keeps the fields for the life of the process, for cells to share.
  static const KeptFields& KeepForGood(std::unique_ptr<KeptFields> fields);
  // Makes the cell share fields kept for good (a kind's constructor starts
  // from those every new cell of the kind has); its own are dropped.
  void UseSharedKeptFields(const KeptFields& shared);

 private:
  CDiagramEntity(const CDiagramEntity&) = default;
  // Writes the text of a drawn name into m_strName.
  void WriteDrawnName() const;

  // The kept fields a cell points to: its own (owned) or shared ones. A copy
  // of the cell copies its own fields and shares what it shares.
  struct KeptFieldsRef {
    KeptFieldsRef();
    KeptFieldsRef(const KeptFieldsRef& other);
    KeptFieldsRef& operator=(const KeptFieldsRef&) = delete;
    ~KeptFieldsRef();
    const KeptFields* fields;
    std::unique_ptr<KeptFields> owned;
  };
  KeptFields& OwnKept();
  // The kept fields of a cell made by the base constructor.
  static const KeptFields& BaseKeptFields();
  static bool SameValue(const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; }
  template <typename T>
  static bool SameValue(const T& a, const T& b) {
    return a == b;
  }

  // What every walk over the grid reads of a cell (the program check, the
  // save, the rung queries): the kind, the links, the place within a box and
  // the line comment. With the table pointer before them they fill the
  // cell's first 64 bytes, and the pool starts every cell on a cache line
  // (CellPool.h), so such a walk reads one cache line per cell.
  int m_nLadderCode = 0;
  int m_nVLadderFlag = 0;
  int m_nHLadderFlag = 0;
  int m_nStartPosFlag = 0;
  int m_nLineCnt = 1;
  int m_nColCnt = 1;
  int m_nLineOffsetNo = 0;
  int m_nColOffsetNo = 0;
  QString m_strLineComment;

  double m_left = 0;
  double m_right = 0;
  double m_top = 0;
  double m_bottom = 0;
  double m_zoom = 0;
  CDiagramEntityContainer* m_pParent = nullptr;
  CDiagramEntity* m_pVLine = nullptr;
  QSize m_minimumSize;
  QSize m_maximumSize;
  int m_nSelected = 0;
  int m_nNameNumber = 0;
  int m_nCmdCode = 0;
  int m_nEditInfo = 0;
  int m_nMoveEditInfo = 0;
  int m_nVWidth = 0;
  int m_nLineCommentSelected = 0;
  int m_nLineCommentLineNo = 0;
  int m_nOrgLineCommentLineNo = 0;
  int m_nLineCommentColNo = 0;
  int m_nOrgLineCommentColNo = 0;
  int m_nWALineCommentLineNo = 0;
  int m_nWAOrgLineCommentLineNo = 0;
  int m_nWALineCommentColNo = 0;
  int m_nWAOrgLineCommentColNo = 0;
  int m_nBlkColIndex = -1;
  // The converter marks every cell it converts; every output cell carries
  // its instruction.
  int m_nPushLoadPop = 0;
  int m_nSubPushLoadPop = 0;
  int m_nCvtTool = 0;
  int m_nCommandID = -1;
  int m_nVLadderFlagForMove = 0;
  int m_nOrgLineNo = 0;
  int m_nOrgColNo = 0;
  int m_nFirstCellFlag = 0;
  int m_nSelLadder = 0;
  int m_nSelVLadder = 0;
  int m_nMFlag = 0;
  int m_nSelAddFlag = 0;
  int m_nSelVAddFlag = 0;
  int m_nSaveLineNo = 0;
  int m_nSaveColNo = 0;
  int m_nWALineNo = 0;
  int m_nWAColNo = 0;
  int m_nWAOrgLineNo = 0;
  int m_nWAOrgColNo = 0;
  int m_nLineNo = 0;
  int m_nColNo = 0;
  quint8 m_nRepeatCnt = 1;
  // While m_bNamePending, the drawn number stands for the name.
  mutable bool m_bNamePending = false;
  KeptFieldsRef m_kept;
  // The texts and the operand side by side, the kinds' texts after them:
  // closing a program frees them cell by cell, and reads fewer lines of
  // each cell when they lie together. Contacts, coils and boxes get their
  // command texts as they are converted.
  mutable QString m_strName;
  QString m_strCmdString;
  QString m_strCommandName;
  CVRKUsedDeviceEntity m_operand;
};

// A minimal cell kind that nothing creates: CloneX makes a copy, CopyX copies
// the ladder code, link flags, sizes, selection, parent, type, title, name and
// rectangle after Clear.
class CDiagramEntityX : public CDiagramEntity {
 public:
  virtual std::unique_ptr<CDiagramEntityX> CloneX();
  virtual void CopyX(CDiagramEntityX* source);
};

namespace kv {

// The widget side of a cell's popup menu: the editor library installs the
// one that shows CDiagramEntity::CreatePopupMenu when it loads; the model
// itself has no widgets.
class EntityPopupMenu {
 public:
  virtual ~EntityPopupMenu() = default;
  // Shows the cell's menu at the point; the command chosen, 0 for none.
  virtual int ShowEntityPopup(const CDiagramEntity& entity, const QPoint& point, QWidget* window) = 0;
};

// Installs the popup form (not owned; null for none) and returns the one it
// replaces.
EntityPopupMenu* SetEntityPopupMenu(EntityPopupMenu* menu);
EntityPopupMenu* GetEntityPopupMenu();

}  // namespace kv

// Text operations of the cells' text forms.
//
// The escapes: ":" "\colon", ";" "\semicolon", "," "\comma", CR LF
// "\newline", and for the kinds' own fields also "|" "\bar" and "#" "\hash".
// A backslash is written "\backslash" (first, so that escapes round-trip);
// readers undo the escapes in one pass from left to right and keep a
// backslash that starts none.
void EncodeEntityText(QString& text);
void DecodeEntityText(QString& text);
// The title and name escapes of the base line (no bar, no hash).
QString EncodeBaseEntityText(const QString& text);
QString DecodeBaseEntityText(const QString& text);
// The next unique cell name: the decimal text of a process-wide counter
// that starts at 0.
QString NextEntityName();
// The name text of one of the counter's numbers (NextEntityNumber).
QString EntityNameText(int number);
// "%x%x%x" of the red, green and blue bytes of a 0x00BBGGRR colour.
QString ColorToHexText(quint32 colour);
