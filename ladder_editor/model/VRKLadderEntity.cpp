/*
 * Builds, copies, saves and restores the cells of a ladder diagram and tells where links meet
 * them. Every kind starts from a block of kept fields shared between cells, and its constructor
 * then runs the setters that give the same values. Saved text is the general part from the base
 * class followed by a comma-separated tail; GetTail writes that tail and ReadTail reads it back by
 * position, so the two must change together, and a kind appends its fields behind those of
 * CVRKLadderEntity. A copied cell draws a name of its own and records the source's name as its old
 * id. Font name and point size are answered from the tool options, not from the cell.
 */
#include "ladder_editor/model/VRKLadderEntity.h"

#include <cmath>

#include "foundation/shared_data/VRKToolOption.h"
#include "ladder_editor/model/Tokenizer.h"

namespace {

// Serves both as the default size and as the smallest size of a kind, so CalcRestraints never sets
// a minimum below 48 by 14.
constexpr QSize kKindDefaultSize(48, 14);
constexpr int kDefaultPointSize = 12;
constexpr unsigned int kDeviceDialog = 9000;
constexpr unsigned int kInstructionDialog = 9010;
constexpr unsigned int kUserFunctionDialog = 9020;
constexpr unsigned int kNoDialog = 0;

// A cell without tool options gives an empty name, which GetTail still writes as an empty field so
// that the fields behind it keep their positions.
QString FontNameOf(const CDiagramEntity& cell) {
  const CVRKToolOption* options = cell.GetToolOption();
  return options != nullptr ? options->GetFontName() : QString();
}

// Works on a copy because EncodeEntityText changes its argument in place; ReadTail undoes the
// encoding with DecodeEntityText.
QString Encoded(const QString& text) {
  QString out = text;
  EncodeEntityText(out);
  return out;
}

// The angle brackets are replaced before the line ends: in the other order the brackets of the
// inserted break tags would be escaped too and show up as text.
QString HtmlText(const QString& text) {
  QString out = text;
  out.replace(u'<', QStringLiteral("&lt;"));
  out.replace(u'>', QStringLiteral("&gt;"));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  return out;
}

}  // namespace

// ---------------------------------------------------------------- CVRKLadderEntity

CVRKLadderEntity::CVRKLadderEntity() : m_strFontName(QStringLiteral("Arial")) {
  // Shared by every cell this constructor makes: what the setters below
  // leave in the kept fields.
  static const KeptFields& start = []() -> const KeptFields& {
    // Runs once, when the first cell is made. A default changed here must also be changed in the
    // setters below, and the other way round, or the shared block no longer matches a finished new
    // cell.
    auto fields = std::make_unique<KeptFields>();
    fields->bkColor = 0xFFFFFF;
    fields->type = QStringLiteral("Ladder_entity");
    fields->defaultSize = QSize(0, 0);
    return KeepForGood(std::move(fields));
  }();
  // Must come before the setters, which then work on top of the shared values.
  UseSharedKeptFields(start);
  SetBkColor(0xFFFFFF);
  SetConstraints(QSize(0, 0), QSize(0, 0));
  SetDefaultSize(QSize(0, 0));
  SetType(QStringLiteral("Ladder_entity"));
  DrawName();
  CVRKLadderEntity::SetRect(0, 0, 0, 0);
  SetZoom(1.0);
}

// Carries the font name and old id over as they are; FinishMemberClone later replaces both with
// values worked out from the source.
CVRKLadderEntity::CVRKLadderEntity(const CVRKLadderEntity& other, MemberCopy copy)
    : CDiagramEntity(other, copy),
      m_strFontName(other.m_strFontName),
      m_nOldIdNumber(other.m_nOldIdNumber),
      m_bOldIdPending(other.m_bOldIdPending) {}

CVRKLadderEntity::~CVRKLadderEntity() = default;

std::unique_ptr<CDiagramEntity> CVRKLadderEntity::Clone() {
  auto cell = std::make_unique<CVRKLadderEntity>();
  cell->Copy(this);
  return cell;
}

// Copying a cell onto itself does nothing, so it keeps its name. A source that is not a ladder
// cell still leaves its name as the old id, but package, colour, font and display options are
// taken from ladder cells only.
void CVRKLadderEntity::Copy(CDiagramEntity* source) {
  if (source == this) return;
  CDiagramEntity::Copy(source);
  // The name is drawn before the null test, so the cell gets a new one even when there is no
  // source.
  DrawName();
  if (source == nullptr) return;
  TakeOldId(*source);
  const auto* ladder = dynamic_cast<const CVRKLadderEntity*>(source);
  if (ladder == nullptr) return;
  SetPackage(ladder->GetPackage());
  SetBkColor(ladder->GetBkColor());
  m_strFontName = FontNameOf(*ladder);
  Keep(&KeptFields::displayOptions, ladder->GetDisplayOptions());
  CalcRestraints();
}

// Does for a clone made by the member-copying constructor what Copy does for a fresh cell. The old
// id and font come from the source, the stereotype from the model.
void CVRKLadderEntity::FinishMemberClone(const CVRKLadderEntity& source, const CVRKLadderEntity& model) {
  CDiagramEntity::FinishMemberClone(source, model);
  // A new cell draws a name and Copy draws the one it keeps.
  DrawCloneName();
  TakeOldId(source);
  m_strFontName = FontNameOf(source);
  SetStereotype(model.GetStereotype());
  CalcRestraints();
}

// Asks for a pending name first: while the source's name is still just a number, that number is
// kept and the text stays empty, and GetName is called only when nothing is pending. Readers must
// therefore check m_bOldIdPending before using either value.
void CVRKLadderEntity::TakeOldId(const CDiagramEntity& source) {
  int number = 0;
  m_bOldIdPending = source.GetPendingName(number);
  m_nOldIdNumber = number;
  Keep(&KeptFields::oldId, m_bOldIdPending ? QString() : source.GetName());
}

// Sets the edges, then moves the right and bottom edges to meet the limits; left and top stay as
// given. A limit of -1 means none, but 0 is a real limit: with a maximum of 0 by 0, SetRect(10,
// 10, 58, 24) ends with right and bottom at 10.
void CVRKLadderEntity::SetRect(double left, double top, double right, double bottom) {
  SetLeft(left);
  SetTop(top);
  SetRight(right);
  SetBottom(bottom);
  // Measured once, before any correction, so each limit is tested against the requested size.
  // Should a maximum be smaller than the minimum, the maximum is applied last and wins.
  const CellRect r = GetRect();
  const QSize minimum = GetMinimumSize();
  const QSize maximum = GetMaximumSize();
  if (minimum.width() != -1 && r.Width() < minimum.width()) SetRight(left + minimum.width());
  if (minimum.height() != -1 && r.Height() < minimum.height()) SetBottom(top + minimum.height());
  if (maximum.width() != -1 && r.Width() > maximum.width()) SetRight(left + maximum.width());
  if (maximum.height() != -1 && r.Height() > maximum.height()) SetBottom(top + maximum.height());
}

// Starts with a comma because it is joined straight onto the general part. The colour is written
// as a signed decimal number, white 0xFFFFFF as 16777215, and ReadTail casts it back.
QString CVRKLadderEntity::GetTail() const {
  return u',' + Encoded(GetPackage()) + u',' + FontNameOf(*this) + u',' +
         QString::number(static_cast<int>(GetBkColor()));
}

QString CVRKLadderEntity::GetString() const { return GetDefaultGetString() + GetTail() + u';'; }

void CVRKLadderEntity::ReadTail(const Tokenizer& tok) {
  QString package;
  int colour = 0;
  tok.GetAt(0, package);
  DecodeEntityText(package);
  SetPackage(package);
  tok.GetAt(1, m_strFontName);
  tok.GetAt(2, colour);
  SetBkColor(static_cast<quint32>(colour));
}

// LoadFromString works on a copy of the text, and the tail is read from what it leaves there,
// which is why ReadTail counts its fields from 0. On failure the tail is not read and 0 is
// returned.
int CVRKLadderEntity::FromString(const QString& text) {
  QString rest = text;
  if (LoadFromString(rest) == 0) return 0;
  ReadTail(Tokenizer(rest, u','));
  CalcRestraints();
  return 1;
}

// Text that cannot be read gives null, and the half-filled cell is deleted with its unique_ptr.
std::unique_ptr<CDiagramEntity> CVRKLadderEntity::CreateFromString(const QString& text) {
  auto cell = std::make_unique<CVRKLadderEntity>();
  if (cell->FromString(text) == 0) return nullptr;
  return cell;
}

// Codes 1, 2, 4 and 8 are the middles of the left, right, top and bottom edges; 16 and 32 are the
// top left and bottom right corners. Halves round away from zero, so a cell 15 high has its side
// points 8 below the top. Any other value, a sum such as 3 included, gives (-1, -1).
QPoint CVRKLadderEntity::GetLinkPosition(int type) const {
  const CellRect r = GetRect();
  const int midY = r.top + static_cast<int>(std::lround(r.Height() * 0.5));
  const int midX = r.left + static_cast<int>(std::lround(r.Width() * 0.5));
  switch (type) {
    case 1: return QPoint(r.left, midY);
    case 2: return QPoint(r.right, midY);
    case 4: return QPoint(midX, r.top);
    case 8: return QPoint(midX, r.bottom);
    case 16: return QPoint(r.left, r.top);
    case 32: return QPoint(r.right, r.bottom);
    default: return QPoint(-1, -1);
  }
}

// Each edge catches points up to one unit to either side of it. The result is a single code, not a
// sum, as later tests overwrite earlier ones: in a cell from (0, 0) to (48, 14), the point (0, 0)
// first gives 4 for the top and then 1 for the left, so 1 is returned. No edge gives 0.
int CVRKLadderEntity::GetLinkCode(const QPoint& p) const {
  const CellRect r = GetRect();
  int code = 0;
  if (p.x() >= r.left && p.x() <= r.right) {
    if (p.y() >= r.top - 1 && p.y() <= r.top + 1) code = 4;
    if (p.y() >= r.bottom - 1 && p.y() <= r.bottom + 1) code = 8;
  }
  if (p.y() >= r.top && p.y() <= r.bottom) {
    if (p.x() >= r.left - 1 && p.x() <= r.left + 1) code = 1;
    if (p.x() >= r.right - 1 && p.x() <= r.right + 1) code = 2;
  }
  return code;
}

// The marker width sets both directions, so the marker is square. Halving drops the remainder: a
// width of 7 reaches 3 to each side of the link point.
CellRect CVRKLadderEntity::GetLinkMarkerRect(int type) const {
  const QPoint p = GetLinkPosition(type);
  const int h = GetMarkerSize().width() / 2;
  return CellRect(p.x() - h, p.y() - h, p.x() + h, p.y() + h);
}

QString CVRKLadderEntity::GetFont() const { return FontNameOf(*this); }

// ---------------------------------------------------------------- kinds

const CDiagramEntity::KeptFields& CVRKLadderKind::KindKeptFields(const QString& title, const QString& type,
                                                                 unsigned int templateId) {
  // Every call makes another block and hands it to KeepForGood, so the result is meant to be held
  // and reused, not requested again for each cell.
  auto fields = std::make_unique<KeptFields>();
  fields->title = title;
  fields->type = type;
  fields->defaultSize = kKindDefaultSize;
  fields->bkColor = 0;
  fields->propertyTemplate = templateId;
  fields->pointSize = kDefaultPointSize;
  return KeepForGood(std::move(fields));
}

CVRKLadderKind::CVRKLadderKind(int ladderCode, const QString& title, const QString& type, unsigned int templateId,
                               const KeptFields& start) {
  // Replaces the block the CVRKLadderEntity constructor has just chosen, along with its white
  // background and zero default size.
  UseSharedKeptFields(start);
  SetLadderCode(ladderCode);
  // Has to precede SetTitle, whose CalcRestraints call derives the minimum size from the default
  // size.
  SetDefaultSize(kKindDefaultSize);
  SetTitle(title);
  CalcRestraints();
  SetType(type);
  // The base constructor left a maximum of 0 by 0; -1 lifts it so that a kind can grow.
  SetConstraints(GetDefaultSize(), QSize(-1, -1));
  SetBkColor(0);
  SetPropertyDialog(templateId);
  SetPointsize(kDefaultPointSize);
  SetBold(0);
  SetItalic(0);
  SetUnderline(0);
}

// Goes to CDiagramEntity directly, past the limit handling of CVRKLadderEntity::SetRect, and then
// brings the minimum height into line with the new rectangle.
void CVRKLadderKind::SetRect(double left, double top, double right, double bottom) {
  CDiagramEntity::SetRect(left, top, right, bottom);
  CalcRestraints();
}

void CVRKLadderKind::SetRect(const CellRect& rect) {
  CDiagramEntity::SetRect(rect);
  CalcRestraints();
}

void CVRKLadderKind::SetTitle(const QString& title) {
  CDiagramEntity::SetTitle(title);
  CalcRestraints();
}

int CVRKLadderKind::GetLinkCode(const QPoint&) const { return 0; }

// Lets the minimum height follow the cell, but not below the default. With the default of 48 by
// 14, a cell 20 high gets a minimum of 48 by 20, and one 10 high gets 48 by 14 without being
// enlarged. The minimum is worked out from the default each time, so it falls again when the cell
// shrinks. A cell without a title keeps its limits.
void CVRKLadderKind::CalcRestraints() {
  if (GetTitle().isEmpty()) return;
  const int h = GetRect().Height();
  const QSize defaultSize = GetDefaultSize();
  if (GetBottom() - GetTop() < h) SetBottom(GetTop() + h);
  if (defaultSize.height() < h) {
    SetMinimumSize(QSize(defaultSize.width(), h));
    if (GetRect().Height() < h) SetBottom(GetTop() + h);
  } else {
    SetMinimumSize(defaultSize);
  }
}

int CVRKLadderKind::GetPointsize() const {
  const CVRKToolOption* options = GetToolOption();
  return options != nullptr ? options->GetFontSize() : kDefaultPointSize;
}

void CVRKLadderKind::SetPointsize(int size) {
  // Compares with the kept field, not with GetPointsize, which follows the tool options: with
  // options at 10 and 12 kept, setting 10 must still be stored.
  if (size == Kept().pointSize) return;
  Keep(&KeptFields::pointSize, size);
  CalcRestraints();
}

// Adds fields 3 to 6 behind the three of the base tail. The size written is the one in the tool
// options at the time of saving.
QString CVRKLadderKind::GetTail() const {
  return CVRKLadderEntity::GetTail() + u',' + QString::number(GetPointsize()) + u',' + QString::number(GetBold()) +
         u',' + QString::number(GetItalic()) + u',' + QString::number(GetUnderline());
}

void CVRKLadderKind::ReadTail(const Tokenizer& tok) {
  CVRKLadderEntity::ReadTail(tok);
  int size = 0;
  tok.GetAt(3, size);
  SetPointsize(size);
  // The flags start from their current values, so a field that GetAt does not fill leaves its flag
  // as it was.
  int bold = GetBold();
  int italic = GetItalic();
  int underline = GetUnderline();
  tok.GetAt(4, bold);
  tok.GetAt(5, italic);
  tok.GetAt(6, underline);
  SetBold(bold);
  SetItalic(italic);
  SetUnderline(underline);
}

// Only format 2 produces output, an absolutely positioned HTML block; any other format gives an
// empty string.
QString CVRKLadderKind::Export(unsigned int format) const {
  if (format != 2) return QString();
  const CellRect r = GetRect();
  const auto number = [](int v) { return QString::number(v); };
  // All nine values go into one arg call, which fills the places in a single pass, so a percent
  // sign in the font name is not taken for a place. The title is appended afterwards for the same
  // reason.
  return QStringLiteral(
             "<div style='position:absolute;left:%1;top:%2;width:%3;height:%4;font-family:%5;font-size:%6;"
             "overflow:hidden;font-weight:%7;font-style:%8;text-decoration:%9;'>")
             .arg(number(r.left), number(r.top), number(r.Width()), number(r.Height()), GetFont(),
                  number(GetPointsize()), GetBold() != 0 ? QStringLiteral("bold") : QStringLiteral("normal"),
                  GetItalic() != 0 ? QStringLiteral("italic") : QStringLiteral("normal"),
                  GetUnderline() != 0 ? QStringLiteral("underline") : QStringLiteral("none")) +
         HtmlText(GetTitle()) + QStringLiteral("</div>");
}

// Titles and types repeat across the kinds below, so neither identifies a kind; the ladder code
// does. The line kinds pass kNoDialog because they have no property dialog.
CVRKLadderEntityVHLine::CVRKLadderEntityVHLine()
    : CVRKLadderKindOf(kLadderVHLine, QStringLiteral("Horizontal line"), QStringLiteral("Ladder_label"),
                       kNoDialog) {}
CVRKLadderEntityHLine::CVRKLadderEntityHLine()
    : CVRKLadderKindOf(kLadderHLine, QStringLiteral("Horizontal line"), QStringLiteral("Ladder_label"),
                       kNoDialog) {}
CVRKLadderEntityHArrowLine::CVRKLadderEntityHArrowLine()
    : CVRKLadderKindOf(kLadderHArrowLine, QStringLiteral("Horizontal Line of Label"),
                       QStringLiteral("Ladder_label"), kNoDialog) {}
CVRKLadderEntityVLine::CVRKLadderEntityVLine()
    : CVRKLadderKindOf(kLadderVLine, QStringLiteral("Vertical line "), QStringLiteral("Ladder_label"), kNoDialog) {
}
CVRKLadderEntityOpen::CVRKLadderEntityOpen()
    : CVRKLadderKindOf(kLadderOpen, QStringLiteral("Normally Open Contact"), QStringLiteral("Ladder_label"),
                       kDeviceDialog) {}
CVRKLadderEntityNOpen::CVRKLadderEntityNOpen()
    : CVRKLadderKindOf(kLadderNotOpen, QStringLiteral("Normally Open Contact"), QStringLiteral("Ladder_label"),
                       kDeviceDialog) {}
CVRKLadderEntityReverse::CVRKLadderEntityReverse()
    : CVRKLadderKindOf(kLadderReverse, QStringLiteral("NOT Junction"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
// The plain, P and F coils, like set and reset further down, differ here in their ladder code
// alone.
CVRKLadderEntityCoil::CVRKLadderEntityCoil()
    : CVRKLadderKindOf(kLadderCoil, QStringLiteral("Output contact"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
CVRKLadderEntityCoilP::CVRKLadderEntityCoilP()
    : CVRKLadderKindOf(kLadderCoilP, QStringLiteral("Output contact"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
CVRKLadderEntityCoilF::CVRKLadderEntityCoilF()
    : CVRKLadderKindOf(kLadderCoilF, QStringLiteral("Output contact"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
CVRKLadderEntityAppCmd::CVRKLadderEntityAppCmd()
    : CVRKLadderKindOf(kLadderAppCmd, QStringLiteral("Normally Open Contact"), QStringLiteral("Ladder_label"),
                       kInstructionDialog) {}
CVRKLadderEntityAppCmdInput::CVRKLadderEntityAppCmdInput()
    : CVRKLadderKindOf(kLadderAppCmdInput, QStringLiteral("Normally Open Contact"),
                       QStringLiteral("Ladder_AppCmdInput"), kInstructionDialog) {}
CVRKLadderEntityAppCmdLabel::CVRKLadderEntityAppCmdLabel()
    : CVRKLadderKindOf(kLadderAppCmdLabel, QStringLiteral("LABEL"), QStringLiteral("Ladder_AppCmdLabel"),
                       kInstructionDialog) {}
CVRKLadderEntityUpPulse::CVRKLadderEntityUpPulse()
    : CVRKLadderKindOf(kLadderUpPulse, QStringLiteral("Normally Open Contact"), QStringLiteral("Ladder_UpPulse"),
                       kDeviceDialog) {}
CVRKLadderEntityDownPulse::CVRKLadderEntityDownPulse()
    : CVRKLadderKindOf(kLadderDownPulse, QStringLiteral("Normally Open Contact"),
                       QStringLiteral("Ladder_DownPulse"), kDeviceDialog) {}
CVRKLadderEntitySet::CVRKLadderEntitySet()
    : CVRKLadderKindOf(kLadderSet, QStringLiteral("Output contact"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
CVRKLadderEntityReset::CVRKLadderEntityReset()
    : CVRKLadderKindOf(kLadderReset, QStringLiteral("Output contact"), QStringLiteral("Ladder_coil"),
                       kDeviceDialog) {}
CVRKLadderEntityUserFunction::CVRKLadderEntityUserFunction()
    : CVRKLadderKindOf(kLadderUserFunction, QStringLiteral("Normally Open Contact"),
                       QStringLiteral("Ladder_label"), kUserFunctionDialog) {}

// Removes one leading connection word at most: "AND=" gives "=", and text without such a word
// comes back unchanged. The test is case-sensitive, and its order does not matter since none of
// the words begins another.
QString CVRKLadderEntityAppCmdInput::GetCompareCommand(const QString& text) {
  for (const QString& prefix : {QStringLiteral("LOAD"), QStringLiteral("AND"), QStringLiteral("OR")}) {
    if (text.startsWith(prefix)) return text.mid(prefix.size());
  }
  return text;
}

// Stripping the old word before adding the new one lets any form be turned into any other: "OR="
// becomes "LOAD=", and "LOAD=" stays as it is. The cell's own command is not changed.
QString CVRKLadderEntityAppCmdInput::MakeLOAD() const {
  return QStringLiteral("LOAD") + GetCompareCommand(GetCmdString());
}
QString CVRKLadderEntityAppCmdInput::MakeAND() const {
  return QStringLiteral("AND") + GetCompareCommand(GetCmdString());
}
QString CVRKLadderEntityAppCmdInput::MakeOR() const {
  return QStringLiteral("OR") + GetCompareCommand(GetCmdString());
}

// The caller owns the new cell and must expect null for an unknown code. A new kind needs a case
// here, or its code yields null.
std::unique_ptr<CDiagramEntity> CreateLadderEntity(int ladderCode) {
  switch (ladderCode) {
    case kLadderVHLine: return CVRKLadderEntityVHLine::New();
    case kLadderHLine: return CVRKLadderEntityHLine::New();
    case kLadderHArrowLine: return CVRKLadderEntityHArrowLine::New();
    case kLadderVLine: return CVRKLadderEntityVLine::New();
    case kLadderOpen: return CVRKLadderEntityOpen::New();
    case kLadderNotOpen: return CVRKLadderEntityNOpen::New();
    case kLadderReverse: return CVRKLadderEntityReverse::New();
    case kLadderCoil: return CVRKLadderEntityCoil::New();
    case kLadderCoilP: return CVRKLadderEntityCoilP::New();
    case kLadderCoilF: return CVRKLadderEntityCoilF::New();
    case kLadderAppCmd: return CVRKLadderEntityAppCmd::New();
    case kLadderAppCmdInput: return CVRKLadderEntityAppCmdInput::New();
    case kLadderAppCmdLabel: return CVRKLadderEntityAppCmdLabel::New();
    case kLadderUpPulse: return CVRKLadderEntityUpPulse::New();
    case kLadderDownPulse: return CVRKLadderEntityDownPulse::New();
    case kLadderSet: return CVRKLadderEntitySet::New();
    case kLadderReset: return CVRKLadderEntityReset::New();
    case kLadderUserFunction: return CVRKLadderEntityUserFunction::New();
    default: return nullptr;
  }
}
